// Reading a line of a reply's head: named cases, then a differential run on
// generated lines against a reference built on regular expressions.

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <regex>
#include <string>

#include "web/reply_head.h"

namespace tamlo::http {
namespace {

using Kind = HeadLine::Kind;

// The expected reading of raw: kind, text (the line without its end), and the field name and
// value.
struct LineCase {
    const char* name;
    std::string raw;
    Kind kind;
    std::string text;
    std::string fieldName;
    std::string value;
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class ReadHeadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadHeadLineTest, KindTextNameAndValue)
{
    const LineCase& c = GetParam();
    const HeadLine line = ReadHeadLine(c.raw);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.name, c.fieldName);
    EXPECT_EQ(line.value, c.value);
}

// Only the trailing run of CR and LF is removed, so an inner CR stays in the text and value.
// Status needs "HTTP/" in that exact case, and a line without a colon is all name.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadHeadLineTest,
    ::testing::Values(LineCase{"StatusLine", "HTTP/1.1 302 Found\r\n", Kind::Status, "HTTP/1.1 302 Found", "", ""},
                      LineCase{"EndOfHead", "\r\n", Kind::End, "", "", ""},
                      LineCase{"BareLf", "\n", Kind::End, "", "", ""},
                      LineCase{"Field", "Location: /next\r\n", Kind::Field, "Location: /next", "Location", "/next"},
                      LineCase{"ValueKeepsLaterColons", "Location:http://h:8/a\r\n", Kind::Field,
                               "Location:http://h:8/a", "Location", "http://h:8/a"},
                      LineCase{"BlanksAroundBothTrimmed", " Set-Cookie \t:\t a=1; b \r\n", Kind::Field,
                               " Set-Cookie \t:\t a=1; b ", "Set-Cookie", "a=1; b"},
                      LineCase{"NoColonIsAllName", "garbage\r\n", Kind::Field, "garbage", "garbage", ""},
                      LineCase{"EmptyValue", "X-Empty:\r\n", Kind::Field, "X-Empty:", "X-Empty", ""},
                      LineCase{"LowerCaseHttpIsAField", "http/1.1 200\r\n", Kind::Field, "http/1.1 200", "http/1.1 200",
                               ""},
                      LineCase{"InnerCrKept", "A: b\rc\r\r\n\n", Kind::Field, "A: b\rc", "A", "b\rc"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// The name must match in full, ignoring ASCII case only; a status line matches no name, not even
// an empty one.
TEST(IsHeaderNamedTest, IgnoresAsciiCaseOnlyAndOnlyForFields)
{
    EXPECT_TRUE(IsHeaderNamed(ReadHeadLine("SET-COOKIE: a=1\r\n"), "set-cookie"));
    EXPECT_FALSE(IsHeaderNamed(ReadHeadLine("Set-Cookie2: a=1\r\n"), "set-cookie"));
    EXPECT_FALSE(IsHeaderNamed(ReadHeadLine("X-Set-Cookie: a=1\r\n"), "set-cookie"));
    EXPECT_FALSE(IsHeaderNamed(ReadHeadLine("HTTP/1.1 200 OK\r\n"), ""));
}

// The reference: the same rules as regular expressions over std::string.
HeadLine::Kind ReferenceKind(const std::string& text)
{
    // Nothing left after the line end is removed means the blank line that ends the head.
    if (text.empty()) {
        return Kind::End;
    }
    // A status line is any text that starts with "HTTP/", case-sensitive.
    return std::regex_search(text, std::regex("^HTTP/")) ? Kind::Status : Kind::Field;
}

std::string ReferenceTrim(const std::string& text)
{
    // Only spaces and tabs are trimmed, and only at either end.
    return std::regex_replace(text, std::regex("^[ \\t]+|[ \\t]+$"), "");
}

TEST(ReadHeadLineDifferentialTest, GeneratedLinesReadAsTheReferenceReadsThem)
{
    // Bytes that matter to the rules, and some that should not.
    const std::string alphabet = std::string("HTP/1:; \t\r\naZ=") + '\0' + "\x80\xff";
    // A fixed seed makes every run generate the same lines, so the round number in a failure
    // always points at the same input.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // The whole trailing run of CR and LF goes, whatever its mix or length.
    const std::regex lineEnd("[\\r\\n]+$");
    // The name is everything before the first colon. Group 3 takes the rest, CR and NUL included,
    // through [\s\S]. Without a colon, group 3 is empty, so the value is empty.
    const std::regex field("^([^:]*)(:([\\s\\S]*))?$");
    for (int round = 0; round < 20000; ++round) {
        // Every third round starts with "HTTP/", so status lines are generated as well as fields.
        std::string raw = round % 3 == 0 ? "HTTP/" : "";
        for (std::size_t n = length(random); n > 0; --n) {
            raw += alphabet[pick(random)];
        }
        const HeadLine line = ReadHeadLine(raw);

        const std::string text = std::regex_replace(raw, lineEnd, "");
        ASSERT_EQ(line.text, text) << "round " << round;
        ASSERT_EQ(line.kind, ReferenceKind(text)) << "round " << round;
        if (line.kind == Kind::Field) {
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(text, parts, field)) << "round " << round;
            ASSERT_EQ(line.name, ReferenceTrim(parts[1].str())) << "round " << round;
            ASSERT_EQ(line.value, ReferenceTrim(parts[3].str())) << "round " << round;
        } else {
            // Status and End lines carry no name or value.
            ASSERT_EQ(line.name, "") << "round " << round;
            ASSERT_EQ(line.value, "") << "round " << round;
        }
    }
}

}  // namespace
}  // namespace tamlo::http
