/*
 * Encodes a text once with QrCodeMatrix and paints its dark modules into a square grayscale
 * buffer, with the quiet zone as a white margin. Both QrPictureOf overloads check their input and
 * encode, then hand the matrix to Drawn. The first derives the module size from QrTargetSide, and
 * the second takes the caller's.
 */
#include "app/qr_picture.h"

#include <algorithm>

#include "app/qr_code.h"

namespace tamlo {

namespace {

QrPicture Drawn(const QrMatrix& code, int pixelsPerModule)
{
    QrPicture picture;
    picture.pixelsPerModule = pixelsPerModule;
    // The side counts the code's width plus the quiet zone on both sides, all in modules, times
    // the pixels per module.
    picture.side = (code.Width() + 2 * QrQuietZoneModules) * pixelsPerModule;
    const auto side = static_cast<std::size_t>(picture.side);
    // Every pixel starts light (255), so only dark modules are painted, and the quiet zone needs
    // no pass of its own.
    picture.gray.assign(side * side, 255);
    for (int row = 0; row < code.Width(); ++row) {
        for (int column = 0; column < code.Width(); ++column) {
            if (!code.IsDark(row, column)) {
                continue;
            }
            const int left = (column + QrQuietZoneModules) * pixelsPerModule;
            const int top = (row + QrQuietZoneModules) * pixelsPerModule;
            for (int y = top; y < top + pixelsPerModule; ++y) {
                // Row y begins y * side bytes into the buffer, and the module's run of
                // pixelsPerModule bytes starts at column left.
                const auto line =
                    picture.gray.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * side);
                std::fill(line + left, line + left + pixelsPerModule, std::uint8_t{0});
            }
        }
    }
    return picture;
}

}  // namespace

std::optional<QrPicture> QrPictureOf(std::string_view utf8)
{
    const std::optional<QrMatrix> code = QrCodeMatrix(utf8);
    if (!code) {
        return std::nullopt;
    }
    const int modules = code->Width() + 2 * QrQuietZoneModules;
    // Integer division rounds the module size down so the picture stays at or under QrTargetSide,
    // unless the minimum wins. Example: 240 / 29 modules gives 8 pixels, a 232-pixel side; 240 /
    // 100 gives 2, raised to 3.
    return Drawn(*code, std::max(QrMinimumPixelsPerModule, QrTargetSide / modules));
}

std::optional<QrPicture> QrPictureOf(std::string_view utf8, int pixelsPerModule)
{
    // Refused before encoding, so a zero or negative size never reaches Drawn's arithmetic.
    if (pixelsPerModule < 1) {
        return std::nullopt;
    }
    const std::optional<QrMatrix> code = QrCodeMatrix(utf8);
    if (!code) {
        return std::nullopt;
    }
    return Drawn(*code, pixelsPerModule);
}

}  // namespace tamlo
