#pragma once

// Code page conversion of Text. Code pages are Windows code page numbers
// (936 GBK, 65001 UTF-8, ...). Between 936 and 65001 the conversion is
// direct, one table lookup per character, the same on every system; other
// pairs go through the system's converter (system_code_pages.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace tamlo {

inline constexpr int GbkCodePage = 936;
inline constexpr int Utf8CodePage = 65001;

// Malformed input is not refused. Between 936 and 65001 each byte that does
// not begin a valid sequence of `fromCodePage` becomes U+FFFD, and every
// character that `toCodePage` cannot represent (U+FFFD included, for GBK)
// becomes '?'; other pairs replace as the system's converter does. An
// unknown code page number gives the empty text.
Text ConvertCodePage(const Text& source, int fromCodePage, int toCodePage);
Text Utf8ToGbk(const Text& source);
// The same rules the other way, as the UTF-8 bytes that the world outside
// (terminals, the history file) takes.
std::string GbkToUtf8(const Text& source);

// One character of code page 936 text, read as ConvertCodePage reads it.
struct GbkCharacter {
    char32_t codePoint = 0;
    // 1 or 2; 0 when the bytes at that place are no character of the code
    // page (a lone lead byte, a lead byte before a byte that cannot follow
    // it, an unassigned pair, 0xFF): the converter would put U+FFFD there,
    // and the text would not convert back to the same bytes.
    std::size_t length = 0;
};
GbkCharacter ReadGbkCharacter(std::string_view gbk, std::size_t at);

// One well-formed UTF-8 character (no overlong form, no surrogate, nothing
// above U+10FFFF); length 0 when the bytes at `at` begin none.
struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 0;
};
Utf8Character ReadUtf8Character(std::string_view utf8, std::size_t at);

// Appends the code page 936 bytes of one character, or '?' when the code
// page lacks it.
void AppendGbk(std::string& gbk, char32_t codePoint);

// Appends the UTF-8 bytes of one character: a scalar value, neither a
// surrogate nor above U+10FFFF (the caller checks).
void AppendUtf8(std::string& utf8, char32_t codePoint);

// GBK to UTF-8 that refuses instead of replacing: every character must be
// one that ReadGbkCharacter reads (the euro byte 0x80 included).
std::optional<std::string> StrictGbkToUtf8(std::string_view gbk);

}  // namespace tamlo
