#include "cli/display_width.h"

#include <array>
#include <utility>

#include "text/code_page.h"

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

}  // namespace

std::size_t DisplayWidth(std::string_view utf8)
{
    std::size_t columns = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = ReadUtf8Character(utf8, at);
        if (character.length == 0) {
            ++columns;
            ++at;
            continue;
        }
        columns += IsWide(character.codePoint) ? 2 : 1;
        at += character.length;
    }
    return columns;
}

}  // namespace tamlo
