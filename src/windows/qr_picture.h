#pragma once

// A text as a QR code's picture: black modules on white, the quiet zone
// included, each module whole pixels so no edge is blurred. The dialog draws
// these pixels and saves the same ones.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tamlo {

struct QrPicture {
    int side = 0;                    // pixels, width and height
    std::vector<std::uint8_t> bgra;  // side x side pixels, rows from the top
};

// About 240 pixels wide for a short address, never less than 3 per module.
int QrPixelsPerModule(std::string_view utf8);

// Nothing when the text is too long for any QR code.
std::optional<QrPicture> QrCodePicture(std::string_view utf8, int pixelsPerModule);

}  // namespace tamlo
