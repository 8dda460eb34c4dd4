#include "json/json_wellformed.h"

#include <gtest/gtest.h>

#include "text_printer.h"

#include <ostream>
#include <string>

namespace tamlo {
namespace {

struct WellFormedCase {
    const char* name;
    std::string gbk;
    bool wellFormed;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const WellFormedCase& row, std::ostream* out) { *out << row.name; }

class WellFormedTest : public testing::TestWithParam<WellFormedCase> {};

TEST_P(WellFormedTest, Judges)
{
    EXPECT_EQ(IsWellFormedJson(Text(GetParam().gbk)), GetParam().wellFormed);
}

std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedTest,
    testing::Values(
        WellFormedCase{"Object", "{\"tinyurl\":\"http:\\/\\/t.cn\\/x\",\"n\":[1,-2.5e+3,0,true,false,null]}", true},
        WellFormedCase{"SpaceAround", " \t\r\n{ \"a\" : [ ] , \"b\" : { } }\r\n", true},
        WellFormedCase{"BareScalars", "\"x\"", true},
        WellFormedCase{"Number", "-0.5E-7", true},
        WellFormedCase{"ChineseString", "{\"a\":\"\xD6\xD0\xCE\xC4\"}", true},
        WellFormedCase{"UnicodeEscape", "\"\\u4e2D\\ud83d\"", true},
        WellFormedCase{"Empty", "", false},
        WellFormedCase{"OnlySpace", "  ", false},
        WellFormedCase{"TwoValues", "{} {}", false},
        WellFormedCase{"TrailingComma", "[1,]", false},
        WellFormedCase{"SingleQuotes", "{'a':1}", false},
        WellFormedCase{"BareName", "{a:1}", false},
        WellFormedCase{"LeadingZero", "01", false},
        WellFormedCase{"BareDot", "1.", false},
        WellFormedCase{"Hex", "0x10", false},
        WellFormedCase{"PlusSign", "+1", false},
        WellFormedCase{"NaN", "NaN", false},
        WellFormedCase{"RawLineBreakInString", "\"a\nb\"", false},
        WellFormedCase{"BadEscape", "\"\\x41\"", false},
        WellFormedCase{"ShortUnicodeEscape", "\"\\u12\"", false},
        WellFormedCase{"Unterminated", "{\"a\":\"b}", false},
        WellFormedCase{"Comment", "[1]//", false},
        WellFormedCase{"FunctionCall", "alert(1)", false},
        WellFormedCase{"LeadByteBeforeQuote", "{\"a\":\"\x81\"}", false},
        WellFormedCase{"LoneEuroByte", "\"\x80\"", false},
        WellFormedCase{"Html", "<html><body>502</body></html>", false},
        WellFormedCase{"NestedToLimit", Nested(kMaxJsonNesting), true},
        WellFormedCase{"NestedBeyondLimit", Nested(kMaxJsonNesting + 1), false}),
    [](const testing::TestParamInfo<WellFormedCase>& param) { return std::string(param.param.name); });

struct Utf8Case {
    const char* name;
    std::string utf8;
    bool wellFormed;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const Utf8Case& row, std::ostream* out) { *out << row.name; }

class WellFormedUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(WellFormedUtf8Test, JudgesTheEnginesCharacters)
{
    EXPECT_EQ(IsWellFormedJsonUtf8(GetParam().utf8), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedUtf8Test,
    testing::Values(Utf8Case{"Chinese", "[\"\xE4\xB8\xAD\"]", true},
                    Utf8Case{"Emoji", "[\"\xF0\x9F\x98\x80\"]", true},
                    // Valid JSON, but a line terminator inside a script string.
                    Utf8Case{"LineSeparator", "[\"a\xE2\x80\xA8" "b\"]", false},
                    Utf8Case{"ParagraphSeparator", "[\"\xE2\x80\xA9\"]", false},
                    Utf8Case{"EscapedLineSeparator", "[\"\\u2028\"]", true},
                    Utf8Case{"Overlong", "[\"\xC0\xA2\"]", false},
                    Utf8Case{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", false},
                    Utf8Case{"StrayContinuation", "[\"\x80\"]", false},
                    Utf8Case{"TruncatedSequence", "[\"\xE4\xB8\"]", false}),
    [](const testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

TEST(WellFormedDepthTest, AMillionOpenBracketsFailCleanly)
{
    EXPECT_FALSE(IsWellFormedJson(Text(std::string(1'000'000, '['))));
}

}  // namespace
}  // namespace tamlo
