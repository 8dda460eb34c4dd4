#pragma once

// Readable test failure messages for Text: the bytes, with the non-ASCII
// ones in hex.

#include <cstdio>
#include <ostream>

#include "text/text.h"

namespace tamlo {

inline void PrintTo(const Text& text, std::ostream* os)
{
    *os << '"';
    for (const char c : text.View()) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            *os << c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            *os << hex;
        }
    }
    *os << '"';
}

}  // namespace tamlo
