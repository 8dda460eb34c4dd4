#pragma once

#include <optional>

#include <QImage>
#include <QString>

namespace tamlo {

// `text` (sent as UTF-8) as a QR code: black modules on white, the quiet
// zone included, each module `pixelsPerModule` whole pixels so no edge is
// blurred. Nothing when the text is too long for any QR code.
std::optional<QImage> QrCodeImage(const QString& text, int pixelsPerModule);

}  // namespace tamlo
