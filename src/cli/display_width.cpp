#include "cli/display_width.h"

#include <array>
#include <utility>

namespace tamlo {

namespace {

// The wide blocks of Unicode's East Asian Width (W and F), merged where they
// touch; what the program prints lies in them or in ASCII.
constexpr std::array<std::pair<char32_t, char32_t>, 11> WideRanges = {{
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x2E80, 0x303E},    // CJK radicals, ideographic punctuation "、。「」"
    {0x3041, 0x33FF},    // kana, bopomofo, CJK compatibility
    {0x3400, 0x9FFF},    // CJK extension A, Yijing hexagrams, CJK unified ideographs
    {0xA000, 0xA4CF},    // Yi
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE30, 0xFE4F},    // CJK compatibility forms
    {0xFF00, 0xFF60},    // full-width forms "：（）！"
    {0xFFE0, 0xFFE6},    // full-width signs
    {0x20000, 0x3FFFD},  // CJK extensions B and later
}};

bool IsWide(char32_t code)
{
    for (const auto& [first, last] : WideRanges) {
        if (code >= first && code <= last) {
            return true;
        }
    }
    return false;
}

struct LeadByte {
    std::size_t length;  // 0: begins no character
    char32_t bits;
    char32_t lowest;  // anything below is an overlong form
};

LeadByte ReadLead(unsigned char lead)
{
    if (lead < 0x80) {
        return {1, lead, 0};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, lead & 0x1Fu, 0x80};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, lead & 0x0Fu, 0x800};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, lead & 0x07u, 0x10000};
    }
    return {0, 0, 0};
}

// The character at `at` and its length in bytes; length 0 when the bytes
// there begin no well-formed character.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t at)
{
    const LeadByte lead = ReadLead(static_cast<unsigned char>(text[at]));
    if (lead.length == 0 || at + lead.length > text.size()) {
        return {0, 0};
    }
    char32_t code = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return {0, 0};
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < lead.lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {0, 0};
    }
    return {code, lead.length};
}

}  // namespace

std::size_t DisplayWidth(std::string_view utf8)
{
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = DecodeAt(utf8, at);
        if (length == 0) {
            ++columns;
            ++at;
            continue;
        }
        columns += IsWide(code) ? 2 : 1;
        at += length;
    }
    return columns;
}

}  // namespace tamlo
