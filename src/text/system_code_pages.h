#pragma once

// Code page conversion through the system's own converter, for every pair
// that code_page.cpp does not convert directly: glibc's iconv on Linux,
// MultiByteToWideChar and WideCharToMultiByte on Windows. Internal to the
// text library.

#include <string>
#include <string_view>

namespace tamlo {

// Whether the system converts this code page number.
bool IsKnownCodePage(int codePage);

// Malformed input and characters the target lacks do not fail the
// conversion: they come out as the system's replacement or default
// character. The empty string when either code page is unknown.
std::string ConvertThroughSystem(std::string_view source, int fromCodePage, int toCodePage);

}  // namespace tamlo
