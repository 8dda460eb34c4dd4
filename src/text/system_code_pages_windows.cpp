#include "text/system_code_pages.h"

#include <windows.h>

#include <cstddef>

#include <limits>

// Windows: the system's own conversion, as its API is meant to be used: flags
// 0 both ways, so a malformed sequence becomes the platform's replacement and
// a character the target lacks its default character; each call measures
// first and then converts into a buffer of that size.

namespace tamlo {

bool IsKnownCodePage(int codePage) { return codePage > 0 && IsValidCodePage(static_cast<UINT>(codePage)) != 0; }

std::string ConvertThroughSystem(std::string_view source, int fromCodePage, int toCodePage)
{
    if (!IsKnownCodePage(fromCodePage) || !IsKnownCodePage(toCodePage) || source.empty() ||
        source.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const auto from = static_cast<UINT>(fromCodePage);
    const auto to = static_cast<UINT>(toCodePage);
    const int sourceLength = static_cast<int>(source.size());
    const int units = MultiByteToWideChar(from, 0, source.data(), sourceLength, nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring unicode(static_cast<std::size_t>(units), L'\0');
    if (MultiByteToWideChar(from, 0, source.data(), sourceLength, unicode.data(), units) != units) {
        return {};
    }
    const int bytes = WideCharToMultiByte(to, 0, unicode.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string target(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(to, 0, unicode.data(), units, target.data(), bytes, nullptr, nullptr) != bytes) {
        return {};
    }
    // A Text holds no zero byte; the result ends at the first one, as the
    // zero-terminated conversion would.
    target.resize(target.find('\0') == std::string::npos ? target.size() : target.find('\0'));
    return target;
}

}  // namespace tamlo
