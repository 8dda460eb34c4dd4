// The one %XX encoder and the one trimming rule, on the bytes at their edges.
#include "text/percent_encoding.h"

#include <string>

#include <gtest/gtest.h>

#include "text/ascii.h"

namespace tamlo {
namespace {

// Encodes all 256 byte values. The rule picks multiples of 3, which covers 0x00 and 0xFF. For
// example, 45 (0x2D) becomes "%2D", while 46 stays as it is.
TEST(PercentEncodingTest, EncodesExactlyTheBytesTheRulePicksInUpperCaseHex)
{
    std::string everyByte;
    std::string expected;
    for (int value = 0; value <= 0xFF; ++value) {
        everyByte += static_cast<char>(value);
        if (value % 3 == 0) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            // value / 16 gives the high hex digit and value % 16 the low one, both upper case.
            expected += {'%', Hex[value / 16], Hex[value % 16]};
        } else {
            expected += static_cast<char>(value);
        }
    }
    EXPECT_EQ(PercentEncodeWhere(everyByte, [](unsigned char byte) { return byte % 3 == 0; }), expected);
    EXPECT_EQ(PercentEncodeWhere("", [](unsigned char) { return true; }), "");
    EXPECT_EQ(PercentEncodeWhere("a b\xFF", [](unsigned char) { return false; }), "a b\xFF");
}

// A tab outside the set stops the trim. A1 A1 is two high bytes, not a byte in the set.
TEST(TrimBytesTest, RemovesOnlyTheGivenBytesAndOnlyAtTheEnds)
{
    struct Case {
        const char* text;
        const char* set;
        const char* expected;
    };
    const Case cases[] = {
        {"  a b  ", " ", "a b"},
        {"\t a \t", " ", "\t a \t"},
        {"\t a \t", " \t", "a"},
        {"    ", " ", ""},
        {"", " ", ""},
        {"x", " ", "x"},
        {" \xA1\xA1 ", " ", "\xA1\xA1"},  // an ideographic space is no blank
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(TrimBytes(testCase.text, testCase.set), testCase.expected);
    }
    EXPECT_EQ(TrimBlanks(" \ta b\t "), "a b");
}

}  // namespace
}  // namespace tamlo
