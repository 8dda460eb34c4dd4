// Regular expressions from outside: what a group gives, the patterns refused
// with what the user is told, subjects that are not UTF-8, and searches that
// would run for minutes or exhaust memory stopped at their bounds. The wall
// time measured here only guards against a hang; it is no benchmark.

#include "services/bounded_regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace tamlo {
namespace {

using namespace std::string_literals;

BoundedRegex Compiled(const std::string& pattern)
{
    std::string problem;
    std::optional<BoundedRegex> regex = BoundedRegex::Compile(pattern, problem);
    if (!regex) {
        ADD_FAILURE() << "pattern " << pattern << " refused: " << problem;
        return std::move(*BoundedRegex::Compile("", problem));
    }
    EXPECT_EQ(problem, "");
    return std::move(*regex);
}

struct GroupCase {
    const char* pattern;
    std::string subject;
    const char* group;
    std::optional<std::string> expected;  // nothing: RegexOutcome::NotFound
};

const GroupCase GroupCases[] = {
    {R"re("shortUrl":"([^"]+)")re", R"({"code":0,"shortUrl":"https://t.cn/abc"})", "1", "https://t.cn/abc"},
    {R"re("shortUrl":"([^"]+)")re", R"({"code":0,"shortUrl":"https://t.cn/abc"})", "0",
     R"("shortUrl":"https://t.cn/abc")"},
    {R"((?<short>https?://\S+))", "see https://x.cn/a now", "short", "https://x.cn/a"},
    // The first match, not the last or the longest.
    {R"((\d+))", "12 345", "1", "12"},
    // UTF-8 in the pattern and the subject; a dot takes a whole character.
    {R"(短网址：(\S+))", "您的短网址：http://t.cn/x", "1", "http://t.cn/x"},
    {R"(^(.))", "网址", "1", "网"},
    {R"(^(\w+))", "网址abc def", "1", "网址abc"},
    // A group that took part with nothing is found, empty.
    {R"(a()b)", "ab", "1", ""},
    {R"(^$)", "", "0", ""},
    // A group that took no part, or that the pattern lacks.
    {R"((a)|(b))", "b", "1", std::nullopt},
    {R"((a)|(b))", "b", "2", "b"},
    {R"((a)|(b))", "b", "3", std::nullopt},
    {R"((a)|(b))", "b", "name", std::nullopt},
    // Of a name several groups share, the one that took part.
    {R"((?J)(?<n>a)x|(?<n>b)y)", "by", "n", "b"},
    {R"((?J)(?<n>a)x|(?<n>b)y)", "ax", "n", "a"},
    // No match.
    {R"(x(\d+))", "abc", "1", std::nullopt},
    {R"(x(\d+))", "", "0", std::nullopt},
    // Bytes that are no UTF-8 match nothing, and matching goes on past them.
    {R"re("url":"([^"]+)")re", "\xff\xfe junk \"url\":\"http://t.cn/a\"", "1", "http://t.cn/a"},
    {R"((.+))",
     "ab\xff"
     "cd",
     "1", "ab"},
    {R"(([^a]+))", "a\xc3(x", "1", "(x"},
    {R"((网+))", "网网\xe7\xbd", "1", "网网"},
    {R"((.)$)", "ab\xe7\xbd", "1", std::nullopt},
    // A NUL in the subject is a byte like any other.
    {R"(a(.)b)", "a\0b"s, "1", "\0"s},
};

TEST(BoundedRegexTest, GroupGivesTheTextOfTheFirstMatch)
{
    for (const GroupCase& test : GroupCases) {
        SCOPED_TRACE(std::string(test.pattern) + " on " + test.subject + ", group " + test.group);
        const BoundedRegex regex = Compiled(test.pattern);
        RegexOutcome outcome = RegexOutcome::Failed;
        EXPECT_EQ(regex.Group(test.subject, test.group, &outcome), test.expected);
        EXPECT_EQ(outcome, test.expected ? RegexOutcome::Found : RegexOutcome::NotFound);
        EXPECT_EQ(regex.Group(test.subject, test.group), test.expected);
    }
}

struct HasGroupCase {
    const char* group;
    bool expected;
};

TEST(BoundedRegexTest, HasGroupKnowsTheNumbersAndNamesOfThePattern)
{
    const BoundedRegex regex = Compiled(R"((?<year>\d{4})-(\d{2})(?:-(\d{2}))?)");
    const HasGroupCase cases[] = {
        {"0", true},  {"1", true},    {"2", true},     {"3", true},   {"4", false},
        {"03", true}, {"year", true}, {"Year", false}, {"y", false},  {"month", false},
        {"", false},  {"-1", false},  {"1 ", false},   {"+1", false}, {"99999999999999999999", false},
    };
    for (const HasGroupCase& test : cases) {
        SCOPED_TRACE(test.group);
        EXPECT_EQ(regex.HasGroup(test.group), test.expected);
    }
    EXPECT_FALSE(regex.HasGroup("year\0x"s));
    EXPECT_EQ(regex.Group("2024-05", "year"), "2024");
    EXPECT_EQ(regex.Group("2024-05", "3"), std::nullopt);
}

struct RefusalCase {
    std::string pattern;
    const char* problem;  // the whole problem the user is told
};

TEST(BoundedRegexTest, PatternsThatDoNotCompileAreRefusedWithWhereAndWhy)
{
    const RefusalCase cases[] = {
        {"(abc", "正则表达式在结尾处有误（missing closing parenthesis）"},
        {"ab)c", "正则表达式在第 3 个字节处有误（unmatched closing parenthesis）"},
        {R"(a\qb)", "正则表达式在第 3 个字节处有误（unrecognized character follows \\）"},
        {"a\\", "正则表达式在结尾处有误（\\ at end of pattern）"},
        {"[z-a]", "正则表达式在第 4 个字节处有误（range out of order in character class）"},
        {R"((a)\2)", "正则表达式在第 5 个字节处有误（reference to non-existent subpattern）"},
        {R"((?<a>x)\k<b>)", "正则表达式在第 11 个字节处有误（reference to non-existent subpattern）"},
        // \C would split a UTF-8 character and can read past a subject's end.
        {R"(a\C)", "正则表达式在结尾处有误（using \\C is disabled by the application）"},
        {"a\xff", "正则表达式在第 2 个字节处有误（UTF-8 error: illegal byte (0xfe or 0xff)）"},
        {std::string(RegexMaxPatternBytes + 1, 'a'), "正则表达式有 4097 字节，超过了上限 4096 字节"},
    };
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(test.pattern.substr(0, 20));
        std::string problem;
        EXPECT_FALSE(BoundedRegex::Compile(test.pattern, problem).has_value());
        EXPECT_EQ(problem, test.problem);
    }
    std::string problem;
    EXPECT_TRUE(BoundedRegex::Compile(std::string(RegexMaxPatternBytes, 'a'), problem).has_value()) << problem;
}

struct BoundCase {
    const char* why;
    std::string pattern;
    std::string subject;
};

// Each would run for minutes or more, or take far more memory than the bound.
TEST(BoundedRegexTest, SearchesBeyondTheBoundsStopAndSaySo)
{
    const BoundCase cases[] = {
        {"nested repeats, exponential in one attempt", "(a+)+$", std::string(40, 'a') + "!"},
        {"alternatives of the same text, exponential", "(a|aa)+$", std::string(40, 'a') + "!"},
        // 2^16 ways to fail at each of 20000 start positions, each attempt
        // under PCRE2's own match limit.
        {"a little backtracking at every start", "(?:a|a){0,16}$", std::string(20000, 'a') + "!"},
        // A time square of 1 MiB in few steps: only the deadline stops these.
        {"a back reference compared again at each step back", R"(^(a*)\1$)",
         std::string(std::size_t{1} << 20, 'a') + "!"},
        {"an item scanning to the end from every start", "a*[!?]", std::string(std::size_t{1} << 20, 'a')},
        {"a repeated group nested deep", "^(?:(a)|b)*$", std::string(500000, 'a') + "!"},
        {"recursion nested deep", R"(^(\((?1)*\))$)", std::string(300000, '(') + std::string(300000, ')')},
    };
    for (const BoundCase& test : cases) {
        SCOPED_TRACE(test.why);
        const BoundedRegex regex = Compiled(test.pattern);
        RegexOutcome outcome = RegexOutcome::Found;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(regex.Group(test.subject, "0", &outcome), std::nullopt);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(outcome, RegexOutcome::BoundReached);
        EXPECT_LT(took, std::chrono::seconds(3)) << "a hang, not a bound";
    }
}

// The bounds leave room for what a reply needs: a long reply searched
// from end to end, and backtracking over a short one.
TEST(BoundedRegexTest, OrdinarySearchesOverLongRepliesStayWithinTheBounds)
{
    const std::string filler(std::size_t{1} << 20, 'x');
    const BoundedRegex link = Compiled(R"re("shortUrl":"([^"]+)")re");
    RegexOutcome outcome = RegexOutcome::Failed;
    EXPECT_EQ(link.Group(filler + R"("shortUrl":"https://t.cn/z")", "1", &outcome), "https://t.cn/z");
    EXPECT_EQ(outcome, RegexOutcome::Found);
    EXPECT_EQ(link.Group(filler, "1", &outcome), std::nullopt);
    EXPECT_EQ(outcome, RegexOutcome::NotFound);

    const BoundedRegex lazy = Compiled(R"re(<a href="(.*?)">)re");
    EXPECT_EQ(lazy.Group(std::string(100000, ' ') + R"(<a href="http://t.cn/q">)", "1", &outcome), "http://t.cn/q");
    EXPECT_EQ(outcome, RegexOutcome::Found);
}

// A pattern may lower the bounds for itself, never raise them.
TEST(BoundedRegexTest, APatternCannotRaiseItsBounds)
{
    const BoundedRegex raised = Compiled("(*LIMIT_MATCH=4000000000)(*LIMIT_HEAP=4000000000)(a+)+$");
    RegexOutcome outcome = RegexOutcome::Found;
    EXPECT_EQ(raised.Group(std::string(40, 'a') + "!", "0", &outcome), std::nullopt);
    EXPECT_EQ(outcome, RegexOutcome::BoundReached);

    const BoundedRegex lowered = Compiled("(*LIMIT_MATCH=10)(a|b)+c");
    EXPECT_EQ(lowered.Group("ababababababababc", "0", &outcome), std::nullopt);
    EXPECT_EQ(outcome, RegexOutcome::BoundReached);
}

// A recursion that would loop without moving on is refused while matching:
// neither a match nor a bound.
TEST(BoundedRegexTest, ARecursionThatLoopsFailsApartFromNoMatch)
{
    const BoundedRegex looping = Compiled("(?:(?R)|a)*?b");
    RegexOutcome outcome = RegexOutcome::Found;
    EXPECT_EQ(looping.Group("aab", "0", &outcome), std::nullopt);
    EXPECT_EQ(outcome, RegexOutcome::Failed);
}

}  // namespace
}  // namespace tamlo
