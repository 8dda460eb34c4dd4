/*
 * Copies a path's UTF-8 form byte for byte between char8_t and char strings, both ways.
 */
#include "history/history_location.h"

namespace tamlo {

std::string PathToUtf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

}  // namespace tamlo
