#pragma once

// FindText's rule written out directly: one comparison of the whole sought
// text at every scan point, stepping two bytes over a byte of 0x80 or above.
// Quadratic, and obviously right; the fast search is checked against it.

#include <cstddef>
#include <string_view>

namespace tamlo::reference {

inline unsigned char FoldUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

inline bool SameAt(std::string_view text, std::size_t at, std::string_view sought, bool ignoreCase)
{
    for (std::size_t k = 0; k < sought.size(); ++k) {
        const bool same = ignoreCase ? FoldUpper(text[at + k]) == FoldUpper(sought[k]) : text[at + k] == sought[k];
        if (!same) {
            return false;
        }
    }
    return true;
}

inline int FindText(std::string_view text, std::string_view sought, int start, bool ignoreCase)
{
    std::size_t at = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (at >= text.size()) {
        return -1;
    }
    if (sought.empty()) {
        return 1;
    }
    while (text.size() - at >= sought.size()) {
        if (SameAt(text, at, sought, ignoreCase)) {
            return static_cast<int>(at) + 1;
        }
        if (static_cast<unsigned char>(text[at]) >= 0x80) {
            if (at + 1 == text.size()) {
                return -1;
            }
            at += 2;
        } else {
            at += 1;
        }
    }
    return -1;
}

}  // namespace tamlo::reference
