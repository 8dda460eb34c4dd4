#pragma once

// PNG files through the Windows Imaging Component.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tamlo {

// Writes `width` x `height` pixels, 4 bytes each (blue, green, red, alpha),
// rows from the top, as a PNG file. False when any step fails.
bool WritePngFile(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& bgra);

}  // namespace tamlo
