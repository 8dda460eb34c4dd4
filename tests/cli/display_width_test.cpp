// Terminal columns of UTF-8 text: a table of the program's own kinds of
// characters and of broken bytes, then every character of the scripts the
// program prints against glibc's wcwidth, an independent judge.
#include "cli/display_width.h"

#include <clocale>
#include <cwchar>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// One row of the table: a label that SCOPED_TRACE attaches to any failure, the UTF-8 bytes, and
// the terminal columns DisplayWidth must return for them.
struct WidthCase {
    const char* name;
    std::string text;
    std::size_t columns;
};

TEST(DisplayWidthTest, WideCharactersTakeTwoColumns)
{
    // Broken input is expected to cost one column per byte: "a\xE6\xB1z" is a, two stray bytes and
    // z, so 1 + 2 + 1 = 4. The two-byte overlong form gives 2 and the three-byte surrogate gives
    // 3.
    const WidthCase cases[] = {
        {"empty", "", 0},
        {"ASCII", "--history", 9},
        {"ideographs", "文字", 4},
        {"full-width punctuation", "：（）", 6},
        {"ideographic comma and space", "、\u3000", 4},
        {"curly quotes and ellipsis are narrow", "“…”", 3},
        {"half-width katakana", "ｱ", 1},
        {"Hangul", "한", 2},
        {"beyond the first plane", "\U00020000", 2},
        {"mixed", "[文字] x", 8},
        {"a byte that begins nothing", "\xFF", 1},
        {"a character cut short, then ASCII", "a\xE6\xB1z", 4},
        {"overlong form", "\xC0\x80", 2},
        {"surrogate", "\xED\xA0\x80", 3},
    };
    for (const WidthCase& testCase : cases) {
        // The trace tags each failure in this iteration with the case name, so one loop still
        // shows which row went wrong.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(DisplayWidth(testCase.text), testCase.columns);
    }
}

// Encodes one code point as UTF-8 by its range: under 0x80 one byte, under 0x800 two, under
// 0x10000 three, otherwise four. The lead byte carries the high bits and each continuation byte
// six more. Example: 0x4E00 gives E4, then 0x80|((0x4E00>>6)&0x3F) = B8, then 80.
std::string Utf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The scripts a help text, an address or a file name of this program holds.
constexpr std::pair<char32_t, char32_t> Scripts[] = {
    {0x20, 0x7E},     {0xA0, 0x24F},    {0x370, 0x4FF},   {0x1100, 0x11FF},   {0x2010, 0x2027}, {0x2E80, 0x2FDF},
    {0x3000, 0x33FF}, {0x3400, 0x4DBF}, {0x4DC0, 0x4DFF}, {0x4E00, 0x9FFF},   {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x20000, 0x2A6DF},
};

// Before each test, builds a list of every code point in Scripts that wcwidth under C.UTF-8 gives
// one or two columns, paired with that width.
class DisplayWidthAgainstWcwidth : public ::testing::Test {
protected:
    void SetUp() override
    {
        // wcwidth follows LC_CTYPE, and the default C locale does not know these characters, so
        // the fixture stops when C.UTF-8 cannot be set.
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "glibc's C.UTF-8 locale is missing";
        for (const auto& [first, last] : Scripts) {
            for (char32_t code = first; code <= last; ++code) {
                // On glibc wchar_t is 32 bits wide, so code points above 0xFFFF pass through the
                // cast unchanged.
                const int columns = ::wcwidth(static_cast<wchar_t>(code));
                // Unassigned, combining and control characters are not text
                // the program prints; wcwidth has no one width for them.
                if (columns == 1 || columns == 2) {
                    printable.emplace_back(code, columns);
                }
            }
        }
        // A locale that knew too few characters would leave an almost empty list, and both tests
        // would then pass while comparing almost nothing.
        ASSERT_GT(printable.size(), 50000U);
    }
    // Puts LC_CTYPE back to C so that later tests do not inherit C.UTF-8.
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }

    std::vector<std::pair<char32_t, int>> printable;
};

TEST_F(DisplayWidthAgainstWcwidth, EveryCharacterOnItsOwn)
{
    int differences = 0;
    for (const auto& [code, columns] : printable) {
        // Because of &&, differences grows only on a mismatch. Only the first ten raise a message,
        // but the check below still sees the total.
        if (DisplayWidth(Utf8(code)) != static_cast<std::size_t>(columns) && ++differences <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(code) << ": wcwidth says " << columns;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(DisplayWidthAgainstWcwidth, GeneratedTexts)
{
    // The fixed seed builds the same 5000 texts on every run, so a failure reproduces.
    std::mt19937 random(2222);
    std::uniform_int_distribution<std::size_t> pick(0, printable.size() - 1);
    // Lengths run from 0 to 30 characters, so the empty text is included.
    std::uniform_int_distribution<int> length(0, 30);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        std::wstring wide;
        for (int count = length(random); count > 0; --count) {
            const char32_t code = printable[pick(random)].first;
            text += Utf8(code);
            wide += static_cast<wchar_t>(code);
        }
        // Every character comes from printable, so wcswidth meets none it rejects and returns the
        // sum of the widths. ASSERT stops at the first wrong text and prints it.
        ASSERT_EQ(DisplayWidth(text), static_cast<std::size_t>(::wcswidth(wide.c_str(), wide.size()))) << text;
    }
}

}  // namespace
}  // namespace tamlo
