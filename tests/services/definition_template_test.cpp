// The templates of a definition file, in both syntaxes: what each text reads
// to (shown in the brace syntax, which WriteTemplate gives), and the texts
// refused with what the user is told.

#include "services/definition_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/json_path.h"

namespace tamlo {
namespace {

// When refused is true, expected is only the start of the problem text. Otherwise it is the whole
// written template.
struct ReadCase {
    const char* text;
    TemplateSyntax syntax;
    const char* expected;  // WriteTemplate of what is read, or the start of the problem
    bool refused;
};

// One-letter aliases keep the syntax column of the table narrow.
constexpr auto B = TemplateSyntax::Braces;
constexpr auto D = TemplateSyntax::Dollars;

// In the dollar syntax, "$regex:N" counts from 1 in this list. 1 is the first expression, and 2 is
// the one with the group named short. "$regex:3" points past the end, and "$regex:0" is refused.
const std::vector<std::string> RegexList{"\"link\":\"([^\"]+)\"", "(?<short>https?://\\S+)"};

// Placeholder names are read without regard to case, so "JSON" writes back as "json". Written
// templates double each backslash and escape literal braces. A brace not followed at once by a
// name, as in "{ input}", is text. In the dollar syntax, braces and unmatched dollars such as "$5
// or 5$" stay text.
const ReadCase ReadCases[] = {
    // Braces: placeholders, arguments, escapes.
    {"", B, "", false},
    {"plain text", B, "plain text", false},
    {"{input}", B, "{input}", false},
    {"https://is.gd/create.php?url={input}&format=simple", B, "https://is.gd/create.php?url={input}&format=simple",
     false},
    {"{JSON:data.tiny_url}", B, "{json:data.tiny_url}", false},
    {"{json:$['a b'][0].c}", B, "{json:$['a b'][0].c}", false},
    {"{regex:\"url\":\"(\\d+)\"|1}", B, "{regex:\"url\":\"(\\\\d+)\"|1}", false},
    {"{regex:\\d\\{4\\}}", B, "{regex:\\\\d\\{4\\}}", false},
    {"{random:a|b\\|c}", B, "{random:a|b\\|c}", false},
    {"{prompt:密钥|abc}", B, "{prompt:密钥|abc}", false},
    {"{header:Location}{responseurl}{response}", B, "{header:Location}{responseurl}{response}", false},
    {"{base64:user:pass}", B, "{base64:user:pass}", false},
    // A JSON body's own braces are text; an escaped brace is one too.
    {"{\"url\":\"{input}\"}", B, "\\{\"url\":\"{input}\"\\}", false},
    {"\\{input\\}", B, "\\{input\\}", false},
    {"a\\b\\\\c", B, "a\\\\b\\\\c", false},
    {"{ input}", B, "\\{ input\\}", false},
    // Braces: refused.
    {"{inptu}", B, "不认识的占位符 {inptu}", true},
    {"{input:x}", B, "占位符 {input:…} 不带参数", true},
    {"{json:a", B, "占位符 {json:… 没有用 } 结束", true},
    {"x{input", B, "占位符 {input 没有用 } 结束", true},
    {"{json:a..b}", B, "占位符 {json:…} 的 JSON 路径无法识别", true},
    {"{header:}", B, "占位符 {header:…} 缺少回复头的名称", true},
    {"{regex:a|1|2}", B, "占位符 {regex:…} 的参数个数不对", true},
    {"{regex:a{2}|1}", B, "占位符 {regex:…} 的参数里的 { 要写成 \\{", true},
    {"{xml:/a/b}", B, "不支持占位符 {xml:…}（XPath）", true},
    {"{filename}", B, "占位符 {filename} 只用于上传文件", true},
    // Dollars: the same placeholders, regexes from the list.
    {"$input$", D, "{input}", false},
    {"{\"longUrl\":\"$input$\"}", D, "\\{\"longUrl\":\"{input}\"\\}", false},
    {"$json:shortUrl$", D, "{json:shortUrl}", false},
    {"$regex:1|1$", D, "{regex:\"link\":\"([^\"]+)\"|1}", false},
    {"$regex:2,short$", D, "{regex:(?<short>https?://\\\\S+)|short}", false},
    {"$regex:1$", D, "{regex:\"link\":\"([^\"]+)\"}", false},
    {"price: $5 or 5$", D, "price: $5 or 5$", false},
    {"{input}", D, "\\{input\\}", false},
    // Dollars: refused.
    {"$input", D, "占位符 $input… 没有用 $ 结束", true},
    {"$regex:3|1$", D, "占位符 $regex:…$ 指向 RegexList 里没有的第 3 个表达式", true},
    {"$regex:0|1$", D, "占位符 $regex:…$ 要写成 $regex:序号|组$", true},
    {"$regex:x$", D, "占位符 $regex:…$ 要写成 $regex:序号|组$", true},
    {"$foo$", D, "不认识的占位符 $foo$", true},
};

TEST(DefinitionTemplateTest, ReadsBothSyntaxesAndRefusesWithAReason)
{
    for (const ReadCase& testCase : ReadCases) {
        // The same RegexList is passed for every case. Among these cases only the dollar "$regex:"
        // placeholders look it up.
        const TemplateReading reading = ReadTemplate(testCase.text, testCase.syntax, RegexList);
        if (testCase.refused) {
            EXPECT_FALSE(reading.read) << testCase.text;
            // rfind with start 0 is a starts-with check, so any detail after the expected text may
            // vary.
            EXPECT_EQ(reading.problem.rfind(testCase.expected, 0), 0U) << testCase.text << " gave: " << reading.problem;
        } else {
            ASSERT_TRUE(reading.read) << testCase.text << ": " << reading.problem;
            EXPECT_EQ(WriteTemplate(*reading.read), testCase.expected) << testCase.text;
            // What is written reads back to the same pieces.
            EXPECT_EQ(ReadTemplate(WriteTemplate(*reading.read), B).read, reading.read) << testCase.text;
        }
    }
}

TEST(DefinitionTemplateTest, PiecesKeepTextAndArgumentsApart)
{
    // "\\|" in the argument is an escaped bar. The first argument is therefore "x|y", and only the
    // unescaped bar before "name" splits the arguments.
    const TemplateReading reading = ReadTemplate("a{regex:x\\|y|name}b", B);
    ASSERT_TRUE(reading.read);
    // A placeholder piece has empty text, so literal text and placeholders never share a piece.
    const std::vector<TemplatePiece> expected{
        {"a", std::nullopt},
        {"", Placeholder{PlaceholderKind::Regex, {"x|y", "name"}}},
        {"b", std::nullopt},
    };
    EXPECT_EQ(reading.read->pieces, expected);
    EXPECT_TRUE(reading.read->HasPlaceholder(PlaceholderKind::Regex));
    EXPECT_FALSE(reading.read->HasPlaceholder(PlaceholderKind::Input));
}

// Members read as strings and indices as std::size_t. A leading "$" may be left off. Bracketed
// names take either quote, and \' stands for a quote inside one. Among the refused paths, "$"
// alone, empty brackets, a negative index, a name after "]" without a dot and a ten-digit index
// each give no steps.
TEST(JsonPathTest, ReadsMembersAndPlacesOrRefuses)
{
    using Steps = std::vector<JsonPathStep>;
    EXPECT_EQ(ReadJsonPath("shortUrl"), (Steps{"shortUrl"}));
    EXPECT_EQ(ReadJsonPath("data.tiny_url"), (Steps{"data", "tiny_url"}));
    EXPECT_EQ(ReadJsonPath("$.a[10].b"), (Steps{"a", std::size_t{10}, "b"}));
    EXPECT_EQ(ReadJsonPath("['a b'][\"c'd\"]"), (Steps{"a b", "c'd"}));
    EXPECT_EQ(ReadJsonPath("$['it\\'s']"), (Steps{"it's"}));
    EXPECT_EQ(ReadJsonPath("[0]"), (Steps{std::size_t{0}}));
    for (const char* refused :
         {"", "$", ".a", "a.", "a..b", "a[", "a[]", "a[-1]", "a[1", "a['b]", "a['']", "$a", "a[1]b", "a[1234567890]"}) {
        EXPECT_FALSE(ReadJsonPath(refused)) << refused;
    }
}

}  // namespace
}  // namespace tamlo
