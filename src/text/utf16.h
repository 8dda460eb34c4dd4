#pragma once

// UTF-8 and UTF-16, the strings of Windows' wide functions, converted by the
// system. Windows only.

#include <string>
#include <string_view>

namespace tamlo {

std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace tamlo
