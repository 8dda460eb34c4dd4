/*
 * Checks IsWellFormedJson against a table of byte texts in the GBK code page, each wrapped in
 * Text, with the verdict each must get. The rows cover the JSON grammar, GBK characters whose
 * bytes look like JSON syntax, the engine's exponent limit and kMaxJsonNesting. Each row becomes
 * one named test, and a last test feeds in a million unclosed brackets.
 */
#include "json/json_wellformed.h"

#include <gtest/gtest.h>

#include "text_printer.h"

#include <ostream>
#include <string>

namespace tamlo {
namespace {

// One row: gbk holds the raw bytes, and wellFormed the verdict expected for them.
struct WellFormedCase {
    const char* name;
    std::string gbk;
    bool wellFormed;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const WellFormedCase& row, std::ostream* out) { *out << row.name; }

class WellFormedTest : public testing::TestWithParam<WellFormedCase> {};

// The bytes go into Text unchanged, and only the yes-or-no verdict is compared, not where or why a
// text fails.
TEST_P(WellFormedTest, Judges) { EXPECT_EQ(IsWellFormedJson(Text(GetParam().gbk)), GetParam().wellFormed); }

// Makes depth opening brackets and then as many closing ones, so Nested(2) is [[]] and the nesting
// is exactly depth.
std::string Nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedTest,
    testing::Values(
        WellFormedCase{"Object", "{\"tinyurl\":\"http:\\/\\/t.cn\\/x\",\"n\":[1,-2.5e+3,0,true,false,null]}", true},
        WellFormedCase{"SpaceAround", " \t\r\n{ \"a\" : [ ] , \"b\" : { } }\r\n", true},
        WellFormedCase{"BareScalars", "\"x\"", true}, WellFormedCase{"Number", "-0.5E-7", true},
        WellFormedCase{"ChineseString", "{\"a\":\"\xD6\xD0\xCE\xC4\"}", true},
        WellFormedCase{"UnicodeEscape", "\"\\u4e2D\\ud83d\"", true}, WellFormedCase{"Empty", "", false},
        WellFormedCase{"OnlySpace", "  ", false}, WellFormedCase{"TwoValues", "{} {}", false},
        WellFormedCase{"TrailingComma", "[1,]", false}, WellFormedCase{"SingleQuotes", "{'a':1}", false},
        WellFormedCase{"BareName", "{a:1}", false}, WellFormedCase{"LeadingZero", "01", false},
        WellFormedCase{"BareDot", "1.", false}, WellFormedCase{"Hex", "0x10", false},
        WellFormedCase{"PlusSign", "+1", false}, WellFormedCase{"NaN", "NaN", false},
        WellFormedCase{"RawLineBreakInString", "\"a\nb\"", false}, WellFormedCase{"BadEscape", "\"\\x41\"", false},
        WellFormedCase{"ShortUnicodeEscape", "\"\\u12\"", false}, WellFormedCase{"Unterminated", "{\"a\":\"b}", false},
        WellFormedCase{"Comment", "[1]//", false}, WellFormedCase{"FunctionCall", "alert(1)", false},
        WellFormedCase{"LeadByteBeforeQuote", "{\"a\":\"\x81\"}", false},
        // 0x80 is a character of its own, the euro sign, for the converter
        // and so for the engine: the quote after it ends the string.
        WellFormedCase{"EuroByte", "[\"\x80\"]", true}, WellFormedCase{"EuroByteOutsideString", "[\x80]", false},
        WellFormedCase{"IdeographicSpaceBetweenValues",
                       "[1,\xA1\xA1"
                       "2]",
                       false},
        WellFormedCase{"UnassignedPair", "[\"\xA1\x40\"]", false},
        // 0x5C may be the second byte of a character: then it is no backslash.
        WellFormedCase{"BackslashAsSecondByte", "[\"\xD6\\\"]", true}, WellFormedCase{"LeadByteAtEnd", "\"\xD6", false},
        WellFormedCase{"ByteFF", "[\"\xFF\x41\"]", false}, WellFormedCase{"NameOpenedByNoQuote", "{xa\":1}", false},
        WellFormedCase{"NameOpenedBySingleQuote", "{'a\":1}", false},
        WellFormedCase{"SecondNameBare", "{\"a\":1,b\":2}", false}, WellFormedCase{"NumericName", "{1:2}", false},
        // The engine's number reader refuses exponents past ten million.
        WellFormedCase{"ExponentAtTheEngineLimit", "[1e10000000,-2E-0010000000]", true},
        WellFormedCase{"ExponentPastTheEngineLimit", "[1e10000001]", false},
        WellFormedCase{"FoundByTheFuzzer", "3E33333334", false},
        WellFormedCase{"Html", "<html><body>502</body></html>", false},
        WellFormedCase{"NestedToLimit", Nested(kMaxJsonNesting), true},
        WellFormedCase{"NestedBeyondLimit", Nested(kMaxJsonNesting + 1), false}),
    [](const testing::TestParamInfo<WellFormedCase>& param) { return std::string(param.param.name); });

// Far past kMaxJsonNesting, the check must come back with false; a crash here would end the whole
// test program.
TEST(WellFormedDepthTest, AMillionOpenBracketsFailCleanly)
{
    EXPECT_FALSE(IsWellFormedJson(Text(std::string(1'000'000, '['))));
}

}  // namespace
}  // namespace tamlo
