#pragma once

#include <optional>

#include <QImage>
#include <QString>

namespace tamlo {

// `text` (as UTF-8) as its QR code's picture (app/qr_picture.h): at the
// size the dialogs show, or with each module `pixelsPerModule` pixels.
// Nothing when the text is too long for any QR code.
std::optional<QImage> QrCodeImage(const QString& text);
std::optional<QImage> QrCodeImage(const QString& text, int pixelsPerModule);

}  // namespace tamlo
