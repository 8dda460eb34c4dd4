/*
 * Checks the byte-oriented text functions: Text values, comparison, searching, slicing, replacing,
 * space removal, case mapping, splitting, and number parsing and formatting. Positions are
 * 1-based, and out-of-range starts and counts are clamped or give an empty result rather than
 * failing. FindText, RemoveAllSpaces, the case mappers and SplitText step a whole character over a
 * byte of 0x80 or above, so a second byte is never seen on its own. TextLeft, TextRight, TextMid
 * and ReplaceTextAt count raw bytes and may cut a character in half.
 */
#include "text/text_operations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamlo {
namespace {

using namespace std::string_view_literals;

// GBK bytes of the characters the cases use (the source file itself is UTF-8).
constexpr std::string_view kZhong = "\xD6\xD0";       // 中
constexpr std::string_view kWen = "\xCE\xC4";         // 文
// The second byte of these two characters is an ASCII letter, which checks that a second byte is
// never read as a letter or as a match start.
constexpr std::string_view kShang = "\x81\x41";       // 丄: second byte is 'A'
constexpr std::string_view kShangLower = "\x81\x61";  // 乤: second byte is 'a'
constexpr std::string_view kIdeoSpace = "\xA1\xA1";   // U+3000
constexpr std::string_view kFullG = "\xA3\xE7";       // ｇ
constexpr std::string_view kFullE = "\xA3\xE5";       // ｅ
constexpr std::string_view kFullT = "\xA3\xF4";       // ｔ
// Full-width digits, minus and point, which the number parsers read like their ASCII forms.
constexpr std::string_view kFullOne = "\xA3\xB1";     // １
constexpr std::string_view kFullTwo = "\xA3\xB2";     // ２
constexpr std::string_view kFullThree = "\xA3\xB3";   // ３
constexpr std::string_view kFullMinus = "\xA3\xAD";   // －
constexpr std::string_view kFullPoint = "\xA3\xAE";   // ．

// Joins the byte pieces into one std::string, because string_view has no + operator.
std::string Cat(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts) {
        out.append(part);
    }
    return out;
}

Text T(std::string_view bytes) { return Text(bytes); }

// Walks 1..Count because TextArray items are numbered from 1.
std::vector<std::string> Items(const TextArray& array)
{
    std::vector<std::string> out;
    for (int i = 1; i <= array.Count(); ++i) {
        out.push_back(array.Item(i).Str());
    }
    return out;
}

// --- Text invariant -------------------------------------------------------

TEST(TextValue, NeverHoldsAZeroByte)
{
    // The sv literal keeps the bytes after the zero, but Text keeps only those before it, so
    // "ab\0cd" gives "ab".
    EXPECT_EQ(Text("ab\0cd"sv).Str(), "ab");
    EXPECT_EQ(Text(std::string("\0x"sv)).Length(), 0);
    EXPECT_EQ(Text(std::string("xy\0z"sv)).Str(), "xy");
    // A null char pointer makes an empty Text.
    const char* absent = nullptr;
    EXPECT_TRUE(Text(absent).IsEmpty());
}

TEST(TextValue, AbsentAndEmptyAreTheSameValue)
{
    const Text absent;
    // A default Text equals "", so callers never need to tell absent from empty.
    EXPECT_EQ(absent, Text(""));
    EXPECT_EQ(CompareText(absent, Text("")), 0);
    EXPECT_EQ(TextLength(absent), 0);
    EXPECT_EQ(TextLength(Text("")), 0);
}

// --- CompareText ----------------------------------------------------------

TEST(CompareText, OrdersByUnsignedBytes)
{
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        int expected;
    };
    // Bytes compare as unsigned values: 0xFF sorts above 0x01, and 0x80 above 'a' (0x61). 'A'
    // (0x41) sorts before 'a' because there is no folding. A proper prefix sorts first. Each
    // result must be exactly -1, 0 or 1.
    const Case cases[] = {
        {"a before b", "a", "b", -1},
        {"b after a", "b", "a", 1},
        {"longer after its prefix", "ab", "a", 1},
        {"prefix before longer", "a", "ab", -1},
        {"equal", "abc", "abc", 0},
        {"empty equals empty", "", "", 0},
        {"empty before anything", "", "a", -1},
        {"no case folding", "A", "a", -1},
        {"high byte after ascii", "\x80", "a", 1},
        {"high byte compared unsigned", "a\xFF", "a\x01", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareText(T(c.first), T(c.second)), c.expected);
    }
}

// --- TextLength / ConcatText ----------------------------------------------

TEST(TextLength, CountsBytesNotCharacters)
{
    // 中 is two bytes, plus 'a' makes 3.
    EXPECT_EQ(TextLength(T(Cat({kZhong, "a"}))), 3);
    EXPECT_EQ(TextLength(T("abc")), 3);
}

TEST(ConcatText, JoinsInOrderAndSkipsEmptyParts)
{
    EXPECT_EQ(ConcatText({T("a"), Text(), T("bc"), T(kZhong)}).Str(), Cat({"abc", kZhong}));
    EXPECT_EQ(ConcatText({T("x"), T("y")}).Str(), "xy");
    EXPECT_TRUE(ConcatText({Text(), Text()}).IsEmpty());
}

TEST(ConcatText, TakesLiteralsAndTemporariesAsParts)
{
    const char* absent = nullptr;
    // Parts may be a null char pointer (read as empty), a literal or a temporary Text from
    // IntToText.
    EXPECT_EQ(ConcatText({"http://", T("host"), absent, IntToText(80), ""}).Str(), "http://host80");
    // A part may be the very Text the result is assigned to.
    Text block("a");
    // block is both a part and the target, so the parts must be read before the result is
    // assigned; that gives "aab".
    block = ConcatText({block, block, "b"});
    EXPECT_EQ(block.Str(), "aab");
}

// --- FindText -------------------------------------------------------------

TEST(FindText, FollowsThePositionAndDoubleByteRules)
{
    struct Case {
        const char* name;
        std::string text;
        std::string sought;
        int start;
        bool ignoreCase;
        int expected;
    };
    // start is 1-based, values of 1 or below read as 1, and a start past the length gives -1. An
    // empty sought text gives 1 whenever start is inside the text. The scan steps two bytes over a
    // lead byte, so "A" inside 81 41 is skipped from start 1, but start 2 names that byte and
    // matches there. For "from a named second byte", D6 D0 D0 'x' from 2: D0 is a lead byte, so
    // the scan steps to 4 and finds 'x'. A final lead byte is still compared before the scan
    // stops.
    const Case cases[] = {
        {"first match", "abcabc", "c", 1, false, 3},
        {"start 4 finds the second", "abcabc", "c", 4, false, 6},
        {"start 0 reads as 1", "abcabc", "c", 0, false, 3},
        {"start -1 reads as 1", "abcabc", "c", -1, false, 3},
        {"start INT_MIN reads as 1", "abcabc", "c", INT_MIN, false, 3},
        {"match at the start byte", "abc", "c", 3, false, 3},
        {"start L+1 scans nothing", "abc", "c", 4, false, -1},
        {"start INT_MAX scans nothing", "abc", "c", INT_MAX, false, -1},
        {"empty sought gives 1 even from 3", "abc", "", 3, false, 1},
        {"empty sought past the end", "abc", "", 4, false, -1},
        {"empty sought in empty text", "", "", 1, false, -1},
        {"anything in empty text", "", "a", 1, false, -1},
        {"sought longer than text", "ab", "abc", 1, false, -1},
        {"multi-byte sought", "xxabyab", "ab", 4, false, 6},
        {"not found", "abc", "d", 1, false, -1},
        {"ignore case on", "Accept: x", "accept: ", 1, true, 1},
        {"ignore case off", "Accept: x", "accept: ", 1, false, -1},
        {"ignore case folds the sought side too", "x-length", "X-LENGTH", 1, true, 1},
        {"second byte is never a match start", std::string(kShang), "A", 1, false, -1},
        {"found after the double-byte character", Cat({kShang, "A"}), "A", 1, false, 3},
        {"ignore case maps second bytes too", std::string(kShang), std::string(kShangLower), 1, true, 1},
        {"second bytes differ without ignore case", std::string(kShang), std::string(kShangLower), 1, false, -1},
        {"straddling bytes are not a match", Cat({kZhong, "\xD0"}), "\xD0\xD0", 1, false, -1},
        {"scan begins at a named second byte", std::string(kShang), "A", 2, false, 2},
        {"from a named second byte it steps by characters", Cat({kZhong, "\xD0x"}), "x", 2, false, 4},
        {"lead byte at the very end stops the scan", "ab\x81", "z", 1, false, -1},
        {"lead byte at the very end still compares", "ab\x81", "\x81", 1, false, 3},
        {"double-byte sought", Cat({"a", kZhong, kWen}), std::string(kWen), 1, false, 4},
        {"a match at a second byte is passed over for the next", Cat({kShang, "AA"}), "AA", 1, false, 3},
        {"overlapping candidates: the second one counts", Cat({"\x81", "aab"}), "ab", 1, false, 3},
        {"near match resumes inside itself", "aaab", "aab", 1, false, 2},
        {"a partial match failing at the end", "ababx", "abc", 1, false, -1},
        {"ignore case from either case of a letter", Cat({kShang, "xA"}), "xa", 1, true, 3},
        {"sought of 100 bytes at a character start", Cat({"\x81", std::string(101, 'a')}), std::string(100, 'a'), 1,
         false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindText(T(c.text), T(c.sought), c.start, c.ignoreCase), c.expected);
    }
}

TEST(FindText, OmittedArgumentsMeanStartOneAndCaseSensitive)
{
    EXPECT_EQ(FindText(T("abcabc"), T("c")), 3);
    // The omitted flag means case-sensitive, so "b" is not found in "ABC".
    EXPECT_EQ(FindText(T("ABC"), T("b")), -1);
}

// --- TextLeft / TextRight / TextMid ---------------------------------------

struct CountCase {
    const char* name;
    std::string text;
    int count;
    std::string expected;
};

TEST(TextLeft, ClampsTheCount)
{
    // Counts are bytes clamped to 0..length with no regard for characters, so count 1 of 中文 keeps
    // only D6.
    const CountCase cases[] = {
        {"leading bytes", "abcdef", 3, "abc"},
        {"count equals length", "abc", 3, "abc"},
        {"count beyond length", "abc", 10, "abc"},
        {"count INT_MAX", "abc", INT_MAX, "abc"},
        {"count 0", "abc", 0, ""},
        {"count -1", "abc", -1, ""},
        {"count INT_MIN", "abc", INT_MIN, ""},
        {"empty text", "", 5, ""},
        {"splits a double-byte character", Cat({kZhong, kWen}), 1, "\xD6"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLeft(T(c.text), c.count).Str(), c.expected);
    }
}

TEST(TextRight, ClampsTheCount)
{
    // Like TextLeft from the other end; count 1 of 中文 keeps only C4, the second byte of 文.
    const CountCase cases[] = {
        {"trailing bytes", "abcdef", 2, "ef"},
        {"count equals length", "abc", 3, "abc"},
        {"count beyond length", "abc", 5, "abc"},
        {"count INT_MAX", "abc", INT_MAX, "abc"},
        {"count 0", "abc", 0, ""},
        {"count -1", "abc", -1, ""},
        {"empty text", "", 2, ""},
        {"splits a double-byte character", Cat({kZhong, kWen}), 1, "\xC4"},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextRight(T(c.text), c.count).Str(), c.expected);
    }
}

TEST(TextMid, EmptyOutsideTheTextAndCutAtTheEnd)
{
    struct Case {
        const char* name;
        std::string text;
        int start;
        int count;
        std::string expected;
    };
    // A start outside 1..length gives empty instead of being clamped, unlike FindText. The count
    // is cut at the end, including INT_MAX from 2, whose sum with the start is beyond INT_MAX.
    // From 中文, start 2 count 2 gives D0 CE, half of each character.
    const Case cases[] = {
        {"middle bytes", "abcdef", 2, 3, "bcd"},
        {"count cut at the end", "abcdef", 5, 10, "ef"},
        {"last byte", "abcdef", 6, 1, "f"},
        {"start L+1", "abcdef", 7, 1, ""},
        {"start 0", "abcdef", 0, 2, ""},
        {"start -1", "abcdef", -1, 2, ""},
        {"start INT_MAX", "abcdef", INT_MAX, 1, ""},
        {"count 0", "abcdef", 2, 0, ""},
        {"count -1", "abcdef", 2, -1, ""},
        {"count INT_MAX from 1", "abcdef", 1, INT_MAX, "abcdef"},
        {"count INT_MAX from 2", "abcdef", 2, INT_MAX, "bcdef"},
        {"empty text", "", 1, 1, ""},
        {"cuts through double-byte characters", Cat({kZhong, kWen}), 2, 2, "\xD0\xCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMid(T(c.text), c.start, c.count).Str(), c.expected);
    }
}

// --- ReplaceTextAt --------------------------------------------------------

TEST(ReplaceTextAt, ClampsCutPointAndLength)
{
    struct Case {
        const char* name;
        std::string text;
        int start;
        int count;
        std::string replacement;
        std::string expected;
    };
    // A start of 0 or below acts as 1, and a start past the end appends. The count is clamped to
    // 0..rest, and the replacement goes in at the cut point. For "abcdef", 3, 2, "XY": keep "ab",
    // drop "cd", insert "XY", keep "ef", giving "abXYef". "Set-Cookie: " is 12 bytes, so dropping
    // it leaves "a=b".
    const Case cases[] = {
        {"removes a header name", "Set-Cookie: a=b", 1, 12, "", "a=b"},
        {"replaces in the middle", "abcdef", 3, 2, "XY", "abXYef"},
        {"start past the end appends", "abc", 9, 1, "Z", "abcZ"},
        {"start L+1 appends", "abc", 4, 1, "Z", "abcZ"},
        {"start INT_MAX appends", "abc", INT_MAX, 1, "Z", "abcZ"},
        {"start 0 reads as 1", "abc", 0, 1, "", "bc"},
        {"start INT_MIN reads as 1", "abc", INT_MIN, 1, "", "bc"},
        {"negative count deletes nothing", "abc", 2, -1, "Z", "aZbc"},
        {"count beyond the rest deletes to the end", "abc", 2, 100, "", "a"},
        {"count INT_MAX deletes to the end", "abc", 2, INT_MAX, "Z", "aZ"},
        {"count 0 inserts only", "abc", 2, 0, "Z", "aZbc"},
        {"empty text", "", 1, 1, "x", "x"},
        {"cuts through a double-byte character", Cat({kZhong, kWen}), 2, 1, "", "\xD6\xCE\xC4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceTextAt(T(c.text), c.start, c.count, T(c.replacement)).Str(), c.expected);
    }
}

TEST(ReplaceTextAt, OmittedReplacementOnlyDeletes)
{
    // The omitted replacement is empty, so only the count bytes from start go.
    EXPECT_EQ(ReplaceTextAt(T("abcdef"), 2, 3).Str(), "aef");
    EXPECT_EQ(ReplaceTextAt(T("abc"), 2, -1).Str(), "abc");
}

// --- RemoveAllSpaces ------------------------------------------------------

TEST(RemoveAllSpaces, DropsSpacesAndIdeographicSpacesOnly)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Only 0x20 and A1 A1 at a character start are dropped; tabs and line breaks stay. In "\x81 x"
    // the space is the second byte of 81 20. In B0 A1 A1 B0 the characters are B0A1 and A1B0, so
    // the A1 A1 pair straddles them. A lone lead byte at the end is dropped too: "a\xA1\xA1\xA1"
    // gives "a".
    const Case cases[] = {
        {"mixed white space", Cat({" a b\tc", kIdeoSpace, "d "}), "ab\tcd"},
        {"line breaks stay", "a\r\nb", "a\r\nb"},
        {"only spaces", Cat({"  ", kIdeoSpace, " "}), ""},
        {"second byte 0x20 is not a space", "\x81 x", "\x81 x"},
        {"A1 A1 across two characters is no space", "\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
        {"lead byte at the very end is left out", "a \x81", "a"},
        {"ideographic space then a lone lead byte", "a\xA1\xA1\xA1", "a"},
        {"double-byte characters stay", Cat({kZhong, " ", kWen}), Cat({kZhong, kWen})},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveAllSpaces(T(c.text)).Str(), c.expected);
    }
}

// --- ToUpperCase / ToLowerCase --------------------------------------------

TEST(CaseMapping, ChangesOneByteLettersOnly)
{
    struct Case {
        const char* name;
        std::string text;
        std::string upper;
        std::string lower;
    };
    // Only one-byte ASCII letters change. Full-width letters and second bytes that are letters
    // ('A' in 81 41) stay. A final lone lead byte is kept here, unlike in RemoveAllSpaces.
    const Case cases[] = {
        {"ascii", "get", "GET", "get"},
        {"mixed ascii", "MiXeD 1-z", "MIXED 1-Z", "mixed 1-z"},
        {"full-width letters stay", Cat({kFullG, kFullE, kFullT}), Cat({kFullG, kFullE, kFullT}),
         Cat({kFullG, kFullE, kFullT})},
        {"second byte 'A' stays", std::string(kShang), std::string(kShang), std::string(kShang)},
        {"second byte 'a' stays", std::string(kShangLower), std::string(kShangLower), std::string(kShangLower)},
        {"letters around a double-byte character", Cat({"a", kShang, "B"}), Cat({"A", kShang, "B"}),
         Cat({"a", kShang, "b"})},
        {"lead byte at the very end remains", "a\x81", "A\x81", "a\x81"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToUpperCase(T(c.text)).Str(), c.upper);
        EXPECT_EQ(ToLowerCase(T(c.text)).Str(), c.lower);
    }
}

// --- SplitText ------------------------------------------------------------

TEST(SplitText, SplitsByCharactersWithLimit)
{
    struct Case {
        const char* name;
        std::string text;
        std::string delimiter;
        std::optional<int> limit;
        std::vector<std::string> expected;
    };
    // A leading empty item is kept, but a trailing one is not produced, and empty text gives no
    // items. A limit keeps the first n items and drops the rest, rather than merging it into the
    // last. For "a::b:::c" the second "::" covers bytes 5 and 6, which leaves ":c". 81 41 'A' 81
    // 41 splits only at the free 'A' in byte 3.
    const Case cases[] = {
        {"three items", "a.b.c", ".", std::nullopt, {"a", "b", "c"}},
        {"adjacent delimiters", "a..b", ".", std::nullopt, {"a", "", "b"}},
        {"leading yes, trailing no empty item", ".a.", ".", std::nullopt, {"", "a"}},
        {"only delimiters", "..", ".", std::nullopt, {"", ""}},
        {"empty text", "", ".", std::nullopt, {}},
        {"no delimiter in text", "abc", ".", std::nullopt, {"abc"}},
        {"empty delimiter gives the whole text", "abc", "", std::nullopt, {"abc"}},
        {"empty delimiter, empty text", "", "", std::nullopt, {}},
        {"limit 2 drops the rest", "a.b.c", ".", 2, {"a", "b"}},
        {"limit 3 keeps the last item", "a.b.c", ".", 3, {"a", "b", "c"}},
        {"limit 1", "a.b.c", ".", 1, {"a"}},
        {"limit above the item count", "a.b", ".", INT_MAX, {"a", "b"}},
        {"limit 0", "a.b.c", ".", 0, {}},
        {"negative limit reads as 0", "a.b.c", ".", -3, {}},
        {"limit 0 with empty delimiter", "abc", "", 0, {}},
        {"multi-byte delimiter", "a::b:::c", "::", std::nullopt, {"a", "b", ":c"}},
        {"no case folding", "aXbxc", "x", std::nullopt, {"aXb", "c"}},
        {"delimiter never matches a second byte",
         Cat({kShang, "A", kShang}),
         "A",
         std::nullopt,
         {std::string(kShang), std::string(kShang)}},
        {"lead byte at the very end ends the scan", "a.b\x81", ".", std::nullopt, {"a", "b\x81"}},
        {"double-byte delimiter", Cat({"a", kZhong, "b"}), std::string(kZhong), std::nullopt, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Items(SplitText(T(c.text), T(c.delimiter), c.limit)), c.expected);
    }
}

TEST(SplitText, OmittedDelimiterIsComma)
{
    // Only the comma splits by default, so "a.b" stays whole.
    EXPECT_EQ(Items(SplitText(T("a,b"))), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Items(SplitText(T("a.b"))), (std::vector<std::string>{"a.b"}));
}

TEST(TextArray, ItemOutsideOneToCountIsEmptyInsteadOfThrowing)
{
    const TextArray array = SplitText(T("a,b"));
    // Positions outside 1..Count, including the int extremes, give an empty Text.
    for (int position : {0, -1, 3, INT_MIN, INT_MAX}) {
        EXPECT_EQ(array.Item(position).Str(), "") << "position " << position;
    }
    EXPECT_EQ(array.Item(2).Str(), "b");
    EXPECT_EQ(TextArray().Item(1).Str(), "");
}

// --- TextToNumber ---------------------------------------------------------

TEST(TextToNumber, ReadsTheLeadingNumber)
{
    struct Case {
        const char* name;
        std::string text;
        double expected;
    };
    // Leading bytes 0x09–0x0D, spaces and ideographic spaces are skipped. Then comes an optional
    // sign, digits with one point, and an optional exponent marked e, E, d or D. Full-width
    // digits, minus and point count like ASCII ones. Parsing stops at the first byte that does not
    // fit, and no digits gives 0. An exponent without digits is ignored, so "1e+" is 1. Underflow
    // such as 1e-999 gives 0.
    const Case cases[] = {
        {"integer", "8080", 8080.0},
        {"space and trailing junk", " 12.5x", 12.5},
        {"no integer digits", ".5", 0.5},
        {"no fraction digits", "5.", 5.0},
        {"second point ends the number", "1.5.3", 1.5},
        {"negative", "-3.25", -3.25},
        {"negative without integer digits", "-.5", -0.5},
        {"plus sign", "+7", 7.0},
        {"white space 0x09 to 0x0D", "\t\n\v\f\r 9", 9.0},
        {"full-width digits", Cat({kFullOne, kFullTwo}), 12.0},
        {"full-width minus and point", Cat({kFullMinus, kFullOne, kFullPoint, kFullTwo}), -1.2},
        {"ideographic space is skipped", Cat({kIdeoSpace, "7"}), 7.0},
        {"full-width digit after ascii", Cat({"1", kFullTwo}), 12.0},
        {"other double-byte character ends it", Cat({"1", kZhong, "2"}), 1.0},
        {"lead byte at the end is dropped", "12\x81", 12.0},
        {"d exponent", "2d2", 200.0},
        {"D exponent", "2D2", 200.0},
        {"e exponent", "1e3", 1000.0},
        {"E exponent with minus", "1E-2", 0.01},
        {"exponent with plus", "3e+1", 30.0},
        {"exponent letter without digits", "1e", 1.0},
        {"exponent sign without digits", "1e+", 1.0},
        {"exponent then junk", "1ex5", 1.0},
        {"letters", "abc", 0.0},
        {"empty", "", 0.0},
        {"hex is not read", "0x10", 0.0},
        {"point alone", ".", 0.0},
        {"sign alone", "-", 0.0},
        {"exponent without mantissa", "e5", 0.0},
        {"too small for a double", "1e-999", 0.0},
        {"zero with a huge exponent", "0e999999", 0.0},
        {"many zeros then digits", "0.0001e3", 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TextToNumber(T(c.text)), c.expected);
    }
}

TEST(TextToNumber, TooLargeGivesInfinity)
{
    EXPECT_EQ(TextToNumber(T("1e999")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(TextToNumber(T("-1e999")), -std::numeric_limits<double>::infinity());
    // The small mantissa does not save it: 0.0001e400 is still about 1e396, beyond a double.
    EXPECT_EQ(TextToNumber(T("0.0001e400")), std::numeric_limits<double>::infinity());
    // Even an exponent with more digits than any integer type can hold still yields infinity.
    EXPECT_EQ(TextToNumber(T("1e99999999999999999999")), std::numeric_limits<double>::infinity());
}

// --- TextToInt ------------------------------------------------------------

TEST(TextToInt, ReadsLeadingDigitsAndSaturates)
{
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    // Uses the same skipping, sign and full-width rules as TextToNumber, but stops at a point or
    // exponent letter. The result saturates at INT_MAX or INT_MIN, even for 30 digits.
    const Case cases[] = {
        {"plain", "42", 42},
        {"space, minus and junk", " -7abc", -7},
        {"plus", "+5", 5},
        {"leading zeros", "  0012", 12},
        {"full-width digit", std::string(kFullThree), 3},
        {"full-width minus", Cat({kFullMinus, kFullThree}), -3},
        {"ideographic space is skipped", Cat({kIdeoSpace, "8"}), 8},
        {"stops at the point", "1.9", 1},
        {"stops at the exponent", "1e5", 1},
        {"no digits", "x", 0},
        {"sign only", "-", 0},
        {"empty", "", 0},
        {"largest", "2147483647", INT_MAX},
        {"smallest", "-2147483648", INT_MIN},
        {"one above", "2147483648", INT_MAX},
        {"one below", "-2147483649", INT_MIN},
        {"far above", "99999999999", INT_MAX},
        {"far below", "-99999999999", INT_MIN},
        {"very many digits", "123456789012345678901234567890", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextToInt(T(c.text)), c.expected);
    }
}

// --- TruncateToInt --------------------------------------------------------

TEST(TruncateToInt, CutsTowardZeroAndWrapsThe64BitValue)
{
    struct Case {
        const char* name;
        double value;
        int expected;
    };
    // Exactly 2^40, written out so the cases can add 7 to it.
    const double twoTo40 = 1099511627776.0;
    // The value is truncated toward zero to 64 bits, and the low 32 bits are kept as a signed int.
    // So 2^31 becomes INT_MIN, 2^32+1 becomes 1, and -(2^40+7) becomes -7. -2^63 fits in 64 bits
    // and has zero low bits. Values outside that range, infinities and NaN give 0.
    const Case cases[] = {
        {"positive fraction", 8080.9, 8080},
        {"negative fraction", -2.7, -2},
        {"zero", 0.0, 0},
        {"negative zero", -0.0, 0},
        {"largest int", 2147483647.0, INT_MAX},
        {"smallest int", -2147483648.0, INT_MIN},
        {"2^31 wraps", 2147483648.0, INT_MIN},
        {"-2^31-1 wraps", -2147483649.0, INT_MAX},
        {"2^32 gives its low bits", 4294967296.0, 0},
        {"2^32+1", 4294967297.0, 1},
        {"2^40+7", twoTo40 + 7.0, 7},
        {"-(2^40+7)", -(twoTo40 + 7.0), -7},
        {"-2^63 is inside the 64-bit range", -9223372036854775808.0, 0},
        {"2^63 is outside", 9223372036854775808.0, 0},
        {"1e19 is outside", 1e19, 0},
        {"-1e19 is outside", -1e19, 0},
        {"infinity", std::numeric_limits<double>::infinity(), 0},
        {"minus infinity", -std::numeric_limits<double>::infinity(), 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TruncateToInt(c.value), c.expected);
    }
}

// 1e999 parses to infinity, which truncates to 0.
TEST(TruncateToInt, OfAnOverflowingParseIsZero) { EXPECT_EQ(TruncateToInt(TextToNumber(T("1e999"))), 0); }

// --- IntToText ------------------------------------------------------------

TEST(IntToText, DecimalForm)
{
    EXPECT_EQ(IntToText(0).Str(), "0");
    EXPECT_EQ(IntToText(-15).Str(), "-15");
    EXPECT_EQ(IntToText(2048).Str(), "2048");
    EXPECT_EQ(IntToText(INT_MAX).Str(), "2147483647");
    // INT_MIN has no positive int counterpart, yet all ten digits must appear.
    EXPECT_EQ(IntToText(INT_MIN).Str(), "-2147483648");
}

// --- Bytes and small constructors -----------------------------------------

TEST(BytesToText, StopsAtTheFirstZeroByte)
{
    EXPECT_EQ(BytesToText(Bytes("AB\0C"sv)).Str(), "AB");
    EXPECT_TRUE(BytesToText(Bytes()).IsEmpty());
    // A leading zero byte gives an empty Text, since Text stops at the first zero.
    EXPECT_TRUE(BytesToText(Bytes("\0AB"sv)).IsEmpty());
    EXPECT_EQ(BytesToText(Bytes(Cat({kZhong, "x"}))).Str(), Cat({kZhong, "x"}));
}

TEST(CharFromCode, OneByteOrEmptyForZero)
{
    EXPECT_EQ(CharFromCode(65).Str(), "A");
    // Code 0 gives empty because Text cannot hold a zero byte; 255 gives the single byte FF.
    EXPECT_TRUE(CharFromCode(0).IsEmpty());
    EXPECT_EQ(CharFromCode(255).Str(), "\xFF");
}

TEST(BlankText, SpacesOrEmpty)
{
    EXPECT_EQ(BlankText(3).Str(), "   ");
    EXPECT_TRUE(BlankText(0).IsEmpty());
    EXPECT_TRUE(BlankText(-1).IsEmpty());
    EXPECT_EQ(BlankText(1024).Length(), 1024);
}

TEST(BlankBytes, ZeroBytesOrEmpty)
{
    // Unlike BlankText, this returns Bytes filled with zero bytes, which Bytes keeps.
    EXPECT_EQ(BlankBytes(3).Str(), std::string("\0\0\0"sv));
    EXPECT_TRUE(BlankBytes(0).IsEmpty());
    EXPECT_TRUE(BlankBytes(-5).IsEmpty());
    EXPECT_EQ(BytesLength(BlankBytes(2048)), 2048);
}

TEST(BytesLeft, ClampsTheCount)
{
    const Bytes bytes("a\0b"sv);
    // Clamps like TextLeft but keeps the zero byte in the middle.
    EXPECT_EQ(BytesLeft(bytes, 2).Str(), std::string("a\0"sv));
    EXPECT_EQ(BytesLeft(bytes, 3), bytes);
    EXPECT_EQ(BytesLeft(bytes, INT_MAX), bytes);
    EXPECT_TRUE(BytesLeft(bytes, 0).IsEmpty());
    EXPECT_TRUE(BytesLeft(bytes, -1).IsEmpty());
}

TEST(BytesLength, CountsZeroBytesToo)
{
    EXPECT_EQ(BytesLength(Bytes()), 0);
    EXPECT_EQ(BytesLength(Bytes("a\0b"sv)), 3);
}

}  // namespace
}  // namespace tamlo
