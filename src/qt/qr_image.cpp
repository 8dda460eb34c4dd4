/*
 * Makes a text's QR picture as a QImage: the text goes to QrPictureOf as UTF-8 bytes, and the gray
 * square it returns is copied into an 8-bit grayscale image.
 */
#include "qt/qr_image.h"

#include <cstring>

#include "app/qr_picture.h"

namespace tamlo {

namespace {

std::optional<QImage> ImageOf(const std::optional<QrPicture>& picture)
{
    if (!picture) {
        return std::nullopt;
    }
    QImage image(picture->side, picture->side, QImage::Format_Grayscale8);
    const auto side = static_cast<std::size_t>(picture->side);
    // QImage pads its lines to 32 bits: one line at a time.
    for (int y = 0; y < picture->side; ++y) {
        // The picture's rows are packed, side bytes each: with side 5, row 2 starts at byte 10.
        std::memcpy(image.scanLine(y), picture->gray.data() + static_cast<std::size_t>(y) * side, side);
    }
    return image;
}

QByteArray Utf8Of(const QString& text) { return text.toUtf8(); }

std::string_view View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// The UTF-8 bytes are a temporary that lives until the whole call ends, so the view stays valid
// inside QrPictureOf.
std::optional<QImage> QrCodeImage(const QString& text) { return ImageOf(QrPictureOf(View(Utf8Of(text)))); }

std::optional<QImage> QrCodeImage(const QString& text, int pixelsPerModule)
{
    return ImageOf(QrPictureOf(View(Utf8Of(text)), pixelsPerModule));
}

}  // namespace tamlo
