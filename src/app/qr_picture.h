#pragma once

// A text as its QR code's picture, for any front end to wrap in its own image
// type: black modules on white, the quiet zone included, each module whole
// pixels so that no edge is blurred. The text is encoded once.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tamlo {

struct QrPicture {
    int side = 0;  // pixels, width and height
    int pixelsPerModule = 0;
    std::vector<std::uint8_t> gray;  // side x side, rows from the top: 0 dark, 255 light
};

// About this many pixels wide for a short address...
inline constexpr int QrTargetSide = 240;
// ...and never fewer pixels per module, however long the address.
inline constexpr int QrMinimumPixelsPerModule = 3;

// `utf8` at the size above. Nothing when it is too long for any QR code.
std::optional<QrPicture> QrPictureOf(std::string_view utf8);
// Each module `pixelsPerModule` pixels (at least 1).
std::optional<QrPicture> QrPictureOf(std::string_view utf8, int pixelsPerModule);

}  // namespace tamlo
