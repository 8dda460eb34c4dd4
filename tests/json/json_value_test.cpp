// The strict reader and the value it gives: a table of texts it takes, with
// the canonical text of the value each one denotes, and a table of texts it
// refuses, with where and why.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "json/json_reader.h"
#include "json/json_value.h"

namespace tamlo::json {
namespace {

// Builds depth containers nested around innermost and closes them in reverse order. An array opens
// at even depths and an object with the single member "k" at odd depths, so Nested(3, "0") gives
// [{"k":[0]}]; depth 0 returns innermost alone.
std::string Nested(int depth, const std::string& innermost)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        // An array opener is one byte and an object opener five, which the refused table's
        // expected offset counts on.
        text += i % 2 == 0 ? "[" : "{\"k\":";
    }
    text += innermost;
    // Closing from depth - 1 down to 0 gives each closer the parity of its opener, so the brackets
    // balance.
    for (int i = depth - 1; i >= 0; --i) {
        text += i % 2 == 0 ? "]" : "}";
    }
    return text;
}

// One text the reader must take; name labels the row in failure messages.
struct AcceptedCase {
    const char* name;
    std::string text;
    std::string canonical;  // WriteJson of the value
};

// The table is built once, on the first call, and shared by every later call; being a
// function-local static, it runs Nested then rather than at program start.
const std::vector<AcceptedCase>& AcceptedCases()
{
    static const std::vector<AcceptedCase> cases = {
        {"null", "null", "null"},
        {"literals with white space of every kind", " \t\r\n[true ,\n false\t]\r\n", "[true,false]"},
        {"zero", "0", "0"},
        {"negative zero", "-0", "-0"},
        {"negative zero with a fraction", "-0.0e5", "-0"},
        {"exponent forms", "[1E2,1e+2,1e-2,-12.5e-1]", "[100,100,0.01,-1.25]"},
        {"large integer, to the nearest double", "123456789012345678901234567890", "1.2345678901234568e+29"},
        {"a tie rounds to even", "9007199254740993", "9007199254740992"},
        {"the largest double", "1.7976931348623157e308", "1.7976931348623157e+308"},
        {"rounds down to the largest double", "1.7976931348623158e308", "1.7976931348623157e+308"},
        {"the smallest subnormal", "4.9e-324", "5e-324"},
        {"too small: zero of its sign", "[1e-400,-1e-400,2.4e-324]", "[0,-0,0]"},
        {"zero with a huge exponent", "0e99999999999999999999", "0"},
        {"a huge negative exponent", "1e-99999999999999999999", "0"},
        {"leading zeros of the fraction and exponent", "[0.001,1e007]", "[0.001,1e+07]"},
        {"too small with a fraction", "[0.0001e-321,-0.1e-400]", "[0,-0]"},
        {"large with a fraction, in range", "0.0001e312", "1e+308"},
        {"empty string", R"("")", R"("")"},
        {"two-letter escapes", R"("\"\\\/\b\f\n\r\t")", R"("\"\\/\b\f\n\r\t")"},
        {"\\u escapes of one, two and three bytes", R"("\u0041\u00e9\u4E2D")", "\"A\xC3\xA9\xE4\xB8\xAD\""},
        {"a surrogate pair", R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""},
        {"a surrogate pair in capitals", R"("\uD83D\uDE00")", "\"\xF0\x9F\x98\x80\""},
        {"the last pair", R"("\udbff\udfff")", "\"\xF4\x8F\xBF\xBF\""},
        {"escaped controls come back escaped", R"("\u0000\u001f\u0008")", R"("\u0000\u001f\b")"},
        {"DEL needs no escape", "\"\\u007f\x7F\"", "\"\x7F\x7F\""},
        {"raw UTF-8 of every length", "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"",
         "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\""},
        {"the edges of UTF-8", "\"\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80\"",
         "\"\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80\""},
        {"U+2028 is valid JSON", "\"\xE2\x80\xA8\"", "\"\xE2\x80\xA8\""},
        {"empty containers", " [ [ ] , { } , [ { } ] ] ", "[[],{},[{}]]"},
        {"members keep the text's order", R"({"b":1,"a":{"d":[],"c":null}})", R"({"b":1,"a":{"d":[],"c":null}})"},
        {"repeated names are kept", R"({"a":1,"a":2})", R"({"a":1,"a":2})"},
        {"an empty name", R"({"":0})", R"({"":0})"},
        {"nesting at the limit", Nested(MaxReadNesting, "0"), Nested(MaxReadNesting, "0")},
    };
    return cases;
}

// Each row must read, must write back as its canonical text, and that canonical text must read
// again to an equal value.
TEST(ReadJsonTest, TakesEachTextAsItsValue)
{
    for (const AcceptedCase& c : AcceptedCases()) {
        const ReadResult result = ReadJson(c.text);
        // gtest builds this message only when the check fails, so the failure fields are read only
        // when no value came back.
        ASSERT_TRUE(result.value.has_value())
            << c.name << ": refused at " << result.failure.offset << ": " << result.failure.reason;
        EXPECT_EQ(WriteJson(*result.value), c.canonical) << c.name;
        // The canonical text is a fixpoint.
        const ReadResult again = ReadJson(c.canonical);
        ASSERT_TRUE(again.value.has_value()) << c.name;
        // This compares the two trees, not their texts: a canonical text that wrote the same but
        // read back to a different value would fail here.
        EXPECT_EQ(*again.value, *result.value) << c.name;
    }
}

// One text the reader must refuse: offset is the byte where the fault must be reported, and reason
// is the exact text failure.reason must hold.
struct RefusedCase {
    const char* name;
    std::string text;
    std::size_t offset;
    const char* reason;
};

const std::vector<RefusedCase>& RefusedCases()
{
    // The table fixes where each kind of fault is reported. Running out of text is reported at the
    // end of the input ("nul" at 3). A value or number that breaks the grammar is reported at its
    // first wrong byte ("01" at 1, "1." at 2). A string left open is reported at its opening
    // quote, and a bad escape or unpaired surrogate at its backslash. Invalid UTF-8 is reported at
    // the first byte of the sequence, and a number out of range at its first byte ("[0,-1e400]" at
    // 3). "0x10" reads as 0 followed by extra content at 1.
    static const std::vector<RefusedCase> cases = {
        {"empty input", "", 0, "内容不完整"},
        {"only white space", " \n\t ", 4, "内容不完整"},
        {"a literal cut short", "nul", 3, "内容不完整"},
        {"a misspelt literal", "nulx", 3, "不是有效的值"},
        {"a capital literal", "True", 0, "不是有效的值"},
        {"single quotes", "'a'", 0, "不是有效的值"},
        {"an embedded zero byte", std::string("[\0]", 3), 1, "不是有效的值"},
        {"a byte order mark", "\xEF\xBB\xBF{}", 0, "不是有效的值"},
        {"a trailing comma in an array", "[1,]", 3, "不是有效的值"},
        {"no comma in an array", "[1 2]", 3, "缺少逗号或右方括号"},
        {"an array left open", "[1", 2, "内容不完整"},
        {"an object left open", "{ ", 2, "内容不完整"},
        {"a name without quotes", "{a:1}", 1, "缺少成员名"},
        {"a number as a name", "{1:2}", 1, "缺少成员名"},
        {"a trailing comma in an object", R"({"a":1,})", 7, "缺少成员名"},
        {"no colon", R"({"a" 1})", 5, "缺少冒号"},
        {"no comma in an object", R"({"a":1 "b":2})", 7, "缺少逗号或右花括号"},
        {"a second value", "1 2", 2, "多余的内容"},
        {"a closing bracket too many", "{}}", 2, "多余的内容"},
        {"a comment after the value", "[] //", 3, "多余的内容"},
        {"a string left open", R"("abc)", 0, "缺少右引号"},
        {"a string left open after a backslash", R"(["abc\)", 1, "缺少右引号"},
        {"a string left open inside \\u", R"("\u12)", 0, "缺少右引号"},
        {"a raw tab", "\"a\tb\"", 2, "字符串中有控制字符"},
        {"a raw line feed", "\"\n\"", 1, "字符串中有控制字符"},
        {"a raw zero byte", std::string("\"\0\"", 3), 1, "字符串中有控制字符"},
        {"a raw U+001F", "\"\x1F\"", 1, "字符串中有控制字符"},
        {"an unknown escape", R"("a\x")", 2, "转义格式错误"},
        {"a capital U escape", R"("\U0041")", 1, "转义格式错误"},
        {"a \\u escape with a non-hex digit", R"("\u12G4")", 1, "转义格式错误"},
        {"a \\u escape of three digits", R"("\u123")", 1, "转义格式错误"},
        {"a lone high surrogate", R"("\ud800")", 1, "不成对的代理项"},
        {"a lone low surrogate", R"("x\udc00")", 2, "不成对的代理项"},
        {"a high surrogate before a letter", R"("\ud800\u0041")", 1, "不成对的代理项"},
        {"two high surrogates", R"("\ud800\ud800")", 1, "不成对的代理项"},
        {"a pair in the wrong order", R"("\ude00\ud83d")", 1, "不成对的代理项"},
        {"a high surrogate at the end of the text", R"("\ud83d)", 1, "不成对的代理项"},
        {"an overlong form in a string", "\"\xC0\x80\"", 1, "不是有效的 UTF-8"},
        {"an overlong three-byte form", "\"\xE0\x9F\xBF\"", 1, "不是有效的 UTF-8"},
        {"a surrogate encoded in UTF-8", "\"\xED\xA0\x80\"", 1, "不是有效的 UTF-8"},
        {"above U+10FFFF", "\"\xF4\x90\x80\x80\"", 1, "不是有效的 UTF-8"},
        {"a lone continuation byte", "\"a\x80\"", 2, "不是有效的 UTF-8"},
        {"a sequence cut short by the quote", "\"\xE4\xB8\"", 1, "不是有效的 UTF-8"},
        {"a sequence cut short by the end", "\"ok\xE4", 3, "不是有效的 UTF-8"},
        {"0xFF in a string", "\"\xFF\"", 1, "不是有效的 UTF-8"},
        {"0xFF alone", "\xFF", 0, "不是有效的 UTF-8"},
        {"a broken sequence where a value goes", "[1,\xC3]", 3, "不是有效的 UTF-8"},
        {"a broken sequence after the value", "1 \xFF", 2, "不是有效的 UTF-8"},
        {"a broken sequence in a literal", "tr\xFF", 2, "不是有效的 UTF-8"},
        {"a valid character where a value goes", "[1,\xC3\xA9]", 3, "不是有效的值"},
        {"a leading zero", "01", 1, "数字格式错误"},
        {"a negative leading zero", "[-01]", 3, "数字格式错误"},
        {"two zeros", "00", 1, "数字格式错误"},
        {"a minus alone", "-", 1, "数字格式错误"},
        {"a minus before a letter", "-a", 1, "数字格式错误"},
        {"minus infinity", "-Infinity", 1, "数字格式错误"},
        {"a point with no digits", "1.", 2, "数字格式错误"},
        {"a point before the exponent", "[1.e5]", 3, "数字格式错误"},
        {"an exponent with no digits", "1e", 2, "数字格式错误"},
        {"an exponent sign with no digits", "1e+", 3, "数字格式错误"},
        {"an exponent sign before a letter", "[1E-x]", 4, "数字格式错误"},
        {"a leading point", ".5", 0, "不是有效的值"},
        {"a leading plus", "+1", 0, "不是有效的值"},
        {"hexadecimal", "0x10", 1, "多余的内容"},
        {"NaN", "NaN", 0, "不是有效的值"},
        {"a huge exponent", "[0,-1e400]", 3, "数字超出范围"},
        {"an exponent too large to count", "1e99999999999999999999", 0, "数字超出范围"},
        {"just above the largest double", "1.7976931348623159e308", 0, "数字超出范围"},
        {"four hundred digits", "1" + std::string(400, '0'), 0, "数字超出范围"},
        {"fraction digits do not make it small", "1000.5e306", 0, "数字超出范围"},
        {"a fraction with a large exponent", "[0.1e310]", 1, "数字超出范围"},
        // 32 arrays and 32 objects open before it.
        {"one past the nesting limit", Nested(MaxReadNesting + 1, "0"), 32 * 1 + 32 * 5, "嵌套太深"},
        {"far past the nesting limit", std::string(100'000, '['), MaxReadNesting, "嵌套太深"},
    };
    return cases;
}

// For each row there must be no value, and both the offset and the reason of the first fault must
// match.
TEST(ReadJsonTest, RefusesEachTextAtItsFirstFault)
{
    for (const RefusedCase& c : RefusedCases()) {
        const ReadResult result = ReadJson(c.text);
        // The message dereferences the value, which gtest evaluates only when the check fails,
        // that is only when a value was returned.
        EXPECT_FALSE(result.value.has_value()) << c.name << ": taken as " << WriteJson(*result.value);
        EXPECT_EQ(result.failure.offset, c.offset) << c.name;
        EXPECT_EQ(result.failure.reason, c.reason) << c.name;
    }
}

TEST(ReadJsonTest, TheNestingLimitCountsArraysAndObjectsAlike)
{
    // 64 objects, then one array too many, the same at the limit.
    std::string objects;
    for (int i = 0; i < MaxReadNesting; ++i) {
        // Each opener {"": is four bytes with an empty name, so 64 of them make 256 bytes.
        objects += "{\"\":";
    }
    // This is the offset where the 65th container, the array, opens, and where the refusal must
    // point.
    const std::size_t innermost = objects.size();
    const ReadResult deep = ReadJson(objects + "[]");
    ASSERT_FALSE(deep.value.has_value());
    EXPECT_EQ(deep.failure.offset, innermost);
    EXPECT_EQ(deep.failure.reason, "嵌套太深");
    // The same 64 objects around a number, each closed, are exactly at the limit and must read.
    const ReadResult atLimit = ReadJson(objects + "1" + std::string(MaxReadNesting, '}'));
    EXPECT_TRUE(atLimit.value.has_value()) << atLimit.failure.reason;
}

// Find looks through an object's members and returns the last one whose name matches exactly, or
// nullptr when none does.
TEST(ValueTest, FindGivesTheLastMemberOfThatName)
{
    const ReadResult result = ReadJson(R"({"a":1,"b":true,"a":"two","":null})");
    ASSERT_TRUE(result.value.has_value());
    const Value& object = *result.value;
    // All four members are kept, the repeated a included, though Find sees only the later one.
    ASSERT_EQ(object.AsObject().size(), 4u);
    ASSERT_NE(object.Find("a"), nullptr);
    EXPECT_EQ(*object.Find("a"), Value("two"));
    ASSERT_NE(object.Find(""), nullptr);
    EXPECT_TRUE(object.Find("")->IsNull());
    // Names match byte for byte: a different case or a trailing space finds nothing.
    EXPECT_EQ(object.Find("A"), nullptr);
    EXPECT_EQ(object.Find("a "), nullptr);
    // Only an object has members: an array of the same names has none.
    const ReadResult array = ReadJson(R"(["a","a"])");
    ASSERT_TRUE(array.value.has_value());
    // Find on an array returns nullptr rather than looking at its elements.
    EXPECT_EQ(array.value->Find("a"), nullptr);
}

TEST(ValueTest, AStringHoldsAnEscapedZeroCharacter)
{
    const ReadResult result = ReadJson(R"({"a\u0000b":"x\u0000"})");
    ASSERT_TRUE(result.value.has_value());
    const Value::Member& member = result.value->AsObject().front();
    // The expected name is built with an explicit length of three, since a plain literal would
    // stop at the zero.
    EXPECT_EQ(member.first, std::string("a\0b", 3));
    EXPECT_EQ(member.second.AsString(), std::string("x\0", 2));
    // Found by its whole name, not the part before the zero.
    EXPECT_NE(result.value->Find(std::string_view("a\0b", 3)), nullptr);
    EXPECT_EQ(result.value->Find("a"), nullptr);
}

// The input is overwritten, emptied and its buffer released before the value is used, so the value
// must not point into the text it was read from.
TEST(ValueTest, TheValueOwnsItsData)
{
    std::string text = R"({"name":["short","\u4e2d"]})";
    const ReadResult result = ReadJson(text);
    std::fill(text.begin(), text.end(), 'x');
    text.clear();
    text.shrink_to_fit();
    ASSERT_TRUE(result.value.has_value());
    EXPECT_EQ(WriteJson(*result.value), "{\"name\":[\"short\",\"\xE4\xB8\xAD\"]}");
}

// There is one element of each kind, in the order the kinds array lists them, so index i pairs
// each element with its expected kind.
TEST(ValueTest, KindsAndAccessors)
{
    const ReadResult result = ReadJson(R"([null,false,2.5,"s",[1],{"k":0}])");
    ASSERT_TRUE(result.value.has_value());
    const Value::Array& items = result.value->AsArray();
    ASSERT_EQ(items.size(), 6u);
    const Value::Kind kinds[] = {Value::Kind::Null,   Value::Kind::Bool,  Value::Kind::Number,
                                 Value::Kind::String, Value::Kind::Array, Value::Kind::Object};
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].GetKind(), kinds[i]) << i;
    }
    EXPECT_FALSE(items[1].AsBool());
    EXPECT_EQ(items[2].AsNumber(), 2.5);
    EXPECT_EQ(items[3].AsString(), "s");
    // Numbers are held as doubles, so the 1 read from the text equals Value(1.0) and the 0 equals
    // Value(0.0).
    EXPECT_EQ(items[4].AsArray(), Value::Array{Value(1.0)});
    EXPECT_EQ(items[5].AsObject(), (Value::Object{{"k", Value(0.0)}}));
}

TEST(ValueTest, EqualityIsTheSameTreeInTheSameOrder)
{
    struct Pair {
        const char* a;
        const char* b;
        bool equal;
    };
    const Pair pairs[] = {
        {"[1,2]", "[1.0,2e0]", true},
        {"[1,2]", "[2,1]", false},
        {"[1]", "[1,1]", false},
        {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},
        {R"({"a":1})", R"({"a":1,"a":1})", false},
        {"0", "-0", false},  // they are written differently
        {"0", "false", false},
        {"null", "[]", false},
        {"{}", "[]", false},
        {R"("\u00e9")", "\"\xC3\xA9\"", true},
    };
    for (const Pair& pair : pairs) {
        const ReadResult a = ReadJson(pair.a);
        const ReadResult b = ReadJson(pair.b);
        ASSERT_TRUE(a.value.has_value() && b.value.has_value()) << pair.a << " " << pair.b;
        EXPECT_EQ(*a.value == *b.value, pair.equal) << pair.a << " == " << pair.b;
        // The written texts must agree with ==: equal values write the same text and unequal ones
        // write different texts.
        EXPECT_EQ(WriteJson(*a.value) == WriteJson(*b.value), pair.equal) << pair.a << " " << pair.b;
    }
}

TEST(WriteJsonTest, WritesValuesBuiltByHand)
{
    // Members are written in the order given here, not sorted by name.
    const Value value(Value::Object{
        {"s", Value("a\"b\\c\x01\x7F")},
        {"n", Value(0.1)},
        {"big", Value(1e21)},
        {"nan", Value(std::numeric_limits<double>::quiet_NaN())},
        {"inf", Value(-std::numeric_limits<double>::infinity())},
        {"list", Value(Value::Array{Value(), Value(true)})},
    });
    EXPECT_EQ(WriteJson(value),
              "{\"s\":\"a\\\"b\\\\c\\u0001\x7F\",\"n\":0.1,\"big\":1e+21,\"nan\":null,\"inf\":null,"
              "\"list\":[null,true]}");
}

}  // namespace
}  // namespace tamlo::json
