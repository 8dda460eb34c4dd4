#pragma once

// A text as a QR code's modules, for any front end to draw.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tamlo {

// Modules of white border around the code, as readers expect.
inline constexpr int QrQuietZoneModules = 4;

// The code's square of modules, without the quiet zone.
class QrMatrix {
public:
    QrMatrix(int width, std::vector<bool> dark) : width_(width), dark_(std::move(dark)) {}

    int Width() const { return width_; }
    bool IsDark(int row, int column) const
    {
        return dark_.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(column));
    }

private:
    int width_;
    std::vector<bool> dark_;  // row by row
};

// `utf8` as a QR code (error correction level M). Nothing when the text is too
// long for any QR code.
std::optional<QrMatrix> QrCodeMatrix(std::string_view utf8);

}  // namespace tamlo
