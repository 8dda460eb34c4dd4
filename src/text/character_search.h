#pragma once

// The search behind FindText: the first place where the sought bytes begin at
// a character start, walking from a given byte as the scan rule does (a byte
// of 0x80 or above takes the next byte with it). Linear in the worst case.

#include <cstddef>
#include <string_view>

namespace tamlo {

// 0-based position of the first match at or after `from`, or npos. With
// ignoreCase, 'A'..'Z' and 'a'..'z' are the same on both sides and no other
// byte is folded. Expects a non-empty `sought` and `from` < text.size().
std::size_t FindAtCharacterStart(std::string_view text, std::string_view sought, std::size_t from, bool ignoreCase);

}  // namespace tamlo
