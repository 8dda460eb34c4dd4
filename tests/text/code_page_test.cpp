#include "text/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "strict_iconv.h"

namespace tamlo {
namespace {

struct ConversionCase {
    const char* name;
    std::string source;
    int from;
    int to;
    std::string expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ConversionCase& row, std::ostream* out) { *out << row.name; }

class ConvertCodePageTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertCodePageTest, GivesExactBytes)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(ConvertCodePage(Text(c.source), c.from, c.to).Str(), c.expected);
}

const ConversionCase ConversionCases[] = {
    ConversionCase{"AsciiUnchanged", "http://t.cn/x?a=1&b=%20", 65001, 936, "http://t.cn/x?a=1&b=%20"},
    ConversionCase{"ChineseUtf8ToGbk", "\xE4\xB8\xAD", 65001, 936, "\xD6\xD0"},
    ConversionCase{"ChineseGbkToUtf8", "\xD6\xD0\xCE\xC4", 936, 65001, "\xE4\xB8\xAD\xE6\x96\x87"},
    ConversionCase{"EmojiBecomesDefaultChar",
                   "a\xF0\x9F\x98\x80"
                   "b\xE4\xB8\xAD",
                   65001, 936, "a?b\xD6\xD0"},
    // Each byte that starts no valid UTF-8 sequence becomes U+FFFD, which GBK lacks.
    ConversionCase{"GbkPassedAsUtf8",
                   "ab\xD6\xD0"
                   "cd",
                   65001, 936, "ab??cd"},
    ConversionCase{"TruncatedUtf8Tail", "ab\xE4\xB8", 65001, 936, "ab??"},
    ConversionCase{"MalformedGbkToUtf8", "\x81\"x", 936, 65001, "\xEF\xBF\xBD\"x"},
    ConversionCase{"LoneGbk0x80IsEuro", "\x80", 936, 65001, "\xE2\x82\xAC"},
    ConversionCase{"EuroToGbk0x80",
                   "\xE2\x82\xAC"
                   "5",
                   65001, 936,
                   "\x80"
                   "5"},
#ifndef _WIN32
    // Wine's code page 936 assigns every pair (the user-defined and the
    // unassigned ones to private use): there is no unassigned pair there.
    ConversionCase{"UnassignedPairKeepsItsSecondByte", "\xA1\x40", 936, 65001, "\xEF\xBF\xBD@"},
#endif
    ConversionCase{"Utf8Surrogate", "\xED\xA0\x80", 65001, 936, "???"},
    ConversionCase{"Utf8Overlong", "\xC0\xAF", 65001, 936, "??"},
    ConversionCase{"GbkToBig5Ascii", "abc", 936, 950, "abc"},
#ifndef _WIN32
    // Our own table of code page numbers and iconv's names (Linux only:
    // Windows takes the number itself). Wine 8 has no code page 54936.
    ConversionCase{"GbkToGb18030Ascii", "abc", 936, 54936, "abc"},
    ConversionCase{"Gb18030FourByteToUtf8", "\x81\x30\x81\x30", 54936, 65001, "\xC2\x80"},
#endif
    ConversionCase{"Utf8ToBig5", "\xE4\xB8\xAD", 65001, 950, "\xA4\xA4"},
    ConversionCase{"Cp1252Euro", "\x80", 1252, 65001, "\xE2\x82\xAC"},
    ConversionCase{"AsciiLacksChinese", "a\xE4\xB8\xAD", 65001, 20127, "a?"},
    ConversionCase{"UnknownSourceCodePage", "abc", 12345, 936, ""},
    ConversionCase{"UnknownTargetCodePage", "abc", 65001, 777, ""},
    ConversionCase{"EmptySource", "", 65001, 936, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConvertCodePageTest, testing::ValuesIn(ConversionCases),
                         [](const testing::TestParamInfo<ConversionCase>& param) {
                             return std::string(param.param.name);
                         });

using reference::Iconv;

// The direct conversion reads and writes every character of the code page
// as the C library does, and refuses exactly the pairs it leaves unassigned.
TEST(GbkTableTest, EveryCharacterAgreesWithTheCLibrary)
{
    int assigned = 0;
    for (int lead = 0x81; lead <= 0xFF; ++lead) {
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<std::string> utf8 = Iconv(pair, "UTF-8", "GBK");
            const GbkCharacter read = ReadGbkCharacter(pair, 0);
            if (!utf8) {
                EXPECT_EQ(read.length, 0u) << std::hex << lead << " " << trail;
                continue;
            }
            ++assigned;
            ASSERT_EQ(ConvertCodePage(Text(pair), 936, 65001).Str(), *utf8) << std::hex << lead << " " << trail;
            ASSERT_EQ(Utf8ToGbk(Text(*utf8)).Str(), pair) << std::hex << lead << " " << trail;
            ASSERT_EQ(StrictGbkToUtf8(pair), utf8) << std::hex << lead << " " << trail;
        }
    }
#ifdef _WIN32
    // Every GBK character and more (code_page_936_comparison_test lists the rest).
    EXPECT_GE(assigned, 21791);
#else
    EXPECT_EQ(assigned, 21791);
#endif
}

TEST(GbkTableTest, EveryCharacterThePageLacksBecomesOneQuestionMark)
{
    std::string lacking;
    int count = 0;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        std::string one;
        AppendGbk(one, c);
        const std::string utf8 = *Iconv(std::string(reinterpret_cast<const char*>(&c), 4), "UTF-8", "UTF-32LE");
        // Windows writes U+F8F5 as the lone byte 0xFF, which the program
        // leaves out on every system (0x80, the euro sign, is its only lone
        // byte above 0x7F).
        const std::optional<std::string> reference = Iconv(utf8, "GBK", "UTF-8");
        if (!reference || *reference == "\xFF") {
            ASSERT_EQ(one, "?") << std::hex << static_cast<unsigned>(c);
            lacking += utf8;
            ++count;
        } else {
            ASSERT_EQ(one, *reference) << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(Utf8ToGbk(Text(lacking)).Str(), std::string(static_cast<std::size_t>(count), '?'));
}

TEST(Utf8ToGbkTest, IsTheUtf8ToGbkConversion)
{
    EXPECT_EQ(Utf8ToGbk(Text("x\xE4\xB8\xAD\xF0\x9F\x98\x80")).Str(), "x\xD6\xD0?");
}

struct StrictCase {
    const char* name;
    std::string gbk;
    bool accepted;
    std::string utf8;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const StrictCase& row, std::ostream* out) { *out << row.name; }

class StrictGbkTest : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictGbkTest, AcceptsOnlyWholeGbkCharacters)
{
    const StrictCase& c = GetParam();
    const auto result = StrictGbkToUtf8(c.gbk);
    ASSERT_EQ(result.has_value(), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(*result, c.utf8);
    }
}

const StrictCase StrictCases[] = {
    StrictCase{"Ascii", "{\"a\":1}", true, "{\"a\":1}"},
    StrictCase{"Chinese", "\xD6\xD0\xCE\xC4", true, "\xE4\xB8\xAD\xE6\x96\x87"},
    StrictCase{"LeadBeforeQuote", "\x81\"", false, ""},
    StrictCase{"EuroByte", "\x80", true, "\xE2\x82\xAC"},
    StrictCase{"LeadAtEnd", "a\xD6", false, ""},
    StrictCase{"ByteFF", "\xFF\x41", false, ""},
#ifndef _WIN32
    // None under wine (see UnassignedPairKeepsItsSecondByte).
    StrictCase{"UnassignedPair", "\xA1\x40", false, ""},
#endif
    StrictCase{"LeadBeforeControl", "\xD6\x0A", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrictGbkTest, testing::ValuesIn(StrictCases),
                         [](const testing::TestParamInfo<StrictCase>& param) { return std::string(param.param.name); });

// ReadUtf8Character against the C library's strict UTF-8 reader: a sequence
// is one character exactly when iconv turns all of it into one code point,
// the same one. The sequences straddle every edge of the rule: each lead
// byte, second bytes around each lead's own range, and continuation bytes at
// and past the ends of 0x80-0xBF.
TEST(ReadUtf8CharacterTest, AgreesWithTheCLibraryOnSequencesAroundEveryEdge)
{
    std::vector<std::string> sequences;
    for (int lead = 0; lead <= 0xFF; ++lead) {
        sequences.emplace_back(1, static_cast<char>(lead));
        for (int second = 0x01; second <= 0xFF; ++second) {
            const std::string two{static_cast<char>(lead), static_cast<char>(second)};
            sequences.push_back(two);
            if (lead < 0xE0 || second < 0x70 || second > 0xD0) {
                continue;
            }
            for (const int third : {0x7F, 0x80, 0xA5, 0xBF, 0xC0}) {
                sequences.push_back(two + static_cast<char>(third));
                if (lead >= 0xF0) {
                    for (const int fourth : {0x7F, 0x80, 0xBF, 0xC0}) {
                        sequences.push_back(two + static_cast<char>(third) + static_cast<char>(fourth));
                    }
                }
            }
        }
    }
    std::size_t charactersOfLength[5] = {};
    std::size_t refused = 0;
    for (const std::string& sequence : sequences) {
        const Utf8Character read = ReadUtf8Character(sequence, 0);
        const std::optional<std::string> utf32 = reference::Iconv(sequence, "UTF-32LE", "UTF-8");
        const bool oneCharacter = utf32 && utf32->size() == 4;
        ASSERT_EQ(read.length == sequence.size(), oneCharacter) << testing::PrintToString(sequence);
        if (!oneCharacter) {
            refused += read.length == 0 ? 1 : 0;
            continue;
        }
        const auto byte = [&utf32](std::size_t i) {
            return static_cast<char32_t>(static_cast<unsigned char>((*utf32)[i]));
        };
        EXPECT_EQ(read.codePoint, byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        ++charactersOfLength[read.length];
    }
    // Every length of character came up, and so did refusals.
    for (std::size_t length = 1; length <= 4; ++length) {
        EXPECT_GT(charactersOfLength[length], 0u) << length;
    }
    EXPECT_GT(refused, 0u);
}

// ReadUtf8Character takes only the one well-formed sequence of a character,
// so reading back each one proves the bytes.
TEST(AppendUtf8Test, EveryScalarValueReadsBack)
{
    std::string utf8 = "x";
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        utf8.resize(1);
        AppendUtf8(utf8, c);
        const Utf8Character read = ReadUtf8Character(utf8, 1);
        ASSERT_EQ(read.codePoint, c);
        ASSERT_EQ(read.length, utf8.size() - 1) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(GbkToUtf8Test, IsTheConversionToUtf8AsBytes)
{
    const Text gbk("\xD6\xD0\xCE\xC4 a\xFF");
    EXPECT_EQ(GbkToUtf8(gbk), ConvertCodePage(gbk, GbkCodePage, Utf8CodePage).Str());
    EXPECT_EQ(GbkToUtf8(Text("\xD6\xD0")), "中");
    EXPECT_EQ(GbkToUtf8(Text()), "");
}

}  // namespace
}  // namespace tamlo
