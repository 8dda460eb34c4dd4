#include "json/engine_text.h"

#include <string>

#include "text/code_page.h"

namespace tamlo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One character of the engine's extended UTF-8 at `at`, which it advances.
// Surrogates are read as they are; a malformed byte is one U+FFFD.
char32_t ReadEngineCharacter(std::string_view s, std::size_t& at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(at);
    std::size_t extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++at;
        return kReplacement;
    }
    if (s.size() - at <= extra) {
        ++at;  // a truncated tail
        return kReplacement;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char cont = byte(at + k);
        if ((cont & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    at += extra + 1;
    return c > 0x10FFFF ? kReplacement : c;
}

}  // namespace

Text EngineTextToGbk(std::string_view engineText)
{
    // Never longer than its source: each character takes at least as many
    // bytes there as its code page 936 form (or '?') takes here.
    std::string gbk;
    gbk.reserve(engineText.size());
    for (std::size_t at = 0; at < engineText.size();) {
        char32_t c = ReadEngineCharacter(engineText, at);
        if (IsHighSurrogate(c) && at < engineText.size()) {
            std::size_t next = at;
            const char32_t low = ReadEngineCharacter(engineText, next);
            if (IsLowSurrogate(low)) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at = next;
            }
        }
        if (c == 0) {
            break;
        }
        AppendGbk(gbk, c);  // a lone surrogate too becomes '?'
    }
    return Text(std::move(gbk));
}

}  // namespace tamlo
