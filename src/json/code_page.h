#pragma once

// Code page conversion of Text, by way of Unicode, on the C library's iconv.
// Code pages are Windows code page numbers (936 GBK, 65001 UTF-8, ...).

#include <optional>
#include <string>
#include <string_view>

#include "text/text.h"

namespace tamlo {

// Malformed input is not refused: each byte that does not begin a valid
// sequence of `fromCodePage` becomes U+FFFD, and every character that
// `toCodePage` cannot represent (U+FFFD included, for GBK) becomes '?'.
// An unknown code page number gives the empty text.
Text ConvertCodePage(const Text& source, int fromCodePage, int toCodePage);
Text Utf8ToGbk(const Text& source);

// The iconv name for a code page number, or nullptr when there is none.
const char* CodePageName(int codePage);

// GBK to UTF-8 that refuses instead of replacing: every byte of 0x80 or
// above must be the lead of a valid two-byte GBK character (so the lone 0x80
// that iconv reads as the euro sign, and a lead byte followed by an ASCII
// byte, are refused). What the JSON check reads is then exactly what the
// lenient converter hands to the engine.
std::optional<std::string> StrictGbkToUtf8(std::string_view gbk);

// Text that comes out of the script engine (CESU-8, possibly with lone
// surrogates or Duktape's extended UTF-8 forms) into GBK.
Text EngineTextToGbk(std::string_view engineText);

}  // namespace tamlo
