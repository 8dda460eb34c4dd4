/*
 * Turns each gray level of the picture into one opaque gray BGRA pixel, keeping the side and the
 * row order.
 */
#include "windows/qr_picture.h"

namespace tamlo {

QrBitmap BitmapOf(const QrPicture& picture)
{
    QrBitmap bitmap;
    bitmap.side = picture.side;
    bitmap.bgra.reserve(picture.gray.size() * 4);
    for (const std::uint8_t level : picture.gray) {
        bitmap.bgra.insert(bitmap.bgra.end(), {level, level, level, 255});
    }
    return bitmap;
}

}  // namespace tamlo
