#include "windows/qr_picture.h"

#include <algorithm>

#include "app/qr_code.h"

namespace tamlo {

namespace {

constexpr int TargetSide = 240;
constexpr int MinimumPixelsPerModule = 3;

}  // namespace

int QrPixelsPerModule(std::string_view utf8)
{
    const std::optional<QrMatrix> code = QrCodeMatrix(utf8);
    if (!code) {
        return MinimumPixelsPerModule;
    }
    return std::max(MinimumPixelsPerModule, TargetSide / (code->Width() + 2 * QrQuietZoneModules));
}

std::optional<QrPicture> QrCodePicture(std::string_view utf8, int pixelsPerModule)
{
    const std::optional<QrMatrix> code = QrCodeMatrix(utf8);
    if (!code || pixelsPerModule < 1) {
        return std::nullopt;
    }
    QrPicture picture;
    picture.side = (code->Width() + 2 * QrQuietZoneModules) * pixelsPerModule;
    const auto side = static_cast<std::size_t>(picture.side);
    picture.bgra.assign(side * side * 4, 255);
    for (int row = 0; row < code->Width(); ++row) {
        for (int column = 0; column < code->Width(); ++column) {
            if (!code->IsDark(row, column)) {
                continue;
            }
            const int left = (column + QrQuietZoneModules) * pixelsPerModule;
            const int top = (row + QrQuietZoneModules) * pixelsPerModule;
            for (int y = top; y < top + pixelsPerModule; ++y) {
                for (int x = left; x < left + pixelsPerModule; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)) * 4;
                    picture.bgra[at] = picture.bgra[at + 1] = picture.bgra[at + 2] = 0;  // alpha stays 255
                }
            }
        }
    }
    return picture;
}

}  // namespace tamlo
