// The gate against an independent judge (json_reference.h) on generated
// texts: valid JSON of every construct, and mutations of it of the kinds
// that turn a reply into script. TAMLO_DIFFERENTIAL_CASES sets the number of
// cases (default 100,000) and TAMLO_DIFFERENTIAL_SEED the seed (fixed by
// default, so that a CI failure repeats).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "json/json_wellformed.h"
#include "json_reference.h"

namespace tamlo {
namespace {

// Reads an unsigned decimal from the environment; unset or empty gives fallback. Text strtoull
// cannot read yields 0.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0' ? fallback : std::strtoull(value, nullptr, 10);
}

// Every choice comes from one mt19937_64, so a seed fixes the whole sequence of texts, but only
// while the order and kind of random draws in these methods stay the same.
class TextGenerator {
public:
    explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

    // Half the texts are deep nests of 510 to 514 levels; the rest are random values, one in 20
    // wrapped in whitespace. One text in four is returned unchanged, and the others get one to
    // three mutations.
    std::string Next()
    {
        std::string text;
        if (Chance(2)) {
            text = Nested(510 + Below(5));  // around the nesting limit
        } else {
            Value(text, 0);
            if (Chance(20)) {
                text = Space() + text + Space();
            }
        }
        if (Chance(4)) {
            return text;  // left valid
        }
        const std::size_t mutations = 1 + Below(3);
        for (std::size_t i = 0; i < mutations; ++i) {
            Mutate(text);
        }
        return text;
    }

private:
    // Uniform over 0 to n-1. Callers keep n above zero: Pick uses array sizes, and the mutation
    // cases check for empty text or no matches first.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    // True about once in n.
    bool Chance(std::size_t n) { return Below(n) == 0; }
    // N is deduced from the array, so adding entries to a table needs no count change.
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }

    // Three of the eight entries are empty, so about 3 in 8 separators get no whitespace.
    std::string Space()
    {
        static const char* const kSpace[] = {"", "", "", " ", "\t", "\n", "\r\n", "  "};
        return Pick(kSpace);
    }

    // Each level is independently an object with key k or an array; close is built by inserting at
    // the front, so closers come out in reverse order. For depth 2 with object then array:
    // {"k":[0]}.
    std::string Nested(std::size_t depth)
    {
        std::string open;
        std::string close;
        for (std::size_t i = 0; i < depth; ++i) {
            if (Chance(2)) {
                open += "{\"k\":";
                close.insert(0, "}");
            } else {
                open += "[";
                close.insert(0, "]");
            }
        }
        return open + "0" + close;
    }

    // Kinds 0 and 1 are containers, 2 and 4 strings, 3 and 5 numbers, 6 and 7 literals. Past depth
    // 4 only kinds 4 to 7 are drawn, so nesting stops at depth 5 and recursion ends.
    void Value(std::string& out, int depth)
    {
        const std::size_t kind = depth > 4 ? 4 + Below(4) : Below(8);
        switch (kind) {
        case 0:
        case 1: Container(out, depth, kind == 0); break;
        case 2:
        case 4: String(out); break;
        case 3:
        case 5: Number(out); break;
        default: {
            static const char* const kLiterals[] = {"true", "false", "null"};
            out += Pick(kLiterals);
        }
        }
    }

    // Zero to three members, so empty containers are common; whitespace is random around every
    // comma and colon and before the closer.
    void Container(std::string& out, int depth, bool object)
    {
        out += object ? '{' : '[';
        const std::size_t count = Below(4);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                out += Space() + "," + Space();
            }
            if (object) {
                String(out);
                out += Space() + ":" + Space();
            }
            Value(out, depth + 1);
        }
        out += Space();
        out += object ? '}' : ']';
    }

    // The pieces mix valid escapes, surrogate escapes alone and in pairs, raw control and high
    // bytes, and member names that are special in the script language.
    void String(std::string& out)
    {
        static const char* const kPieces[] = {
            "a",         "url",
            "tinyurl",   "http:\\/\\/t.cn\\/x",
            "\\\"",      "\\\\",
            "\\/",       "\\b\\f\\n\\r\\t",
            "\\u4e2D",   "\\ud83d\\ude00",
            "\\ud800",   "\\udc00x",
            "\\u2028",   "\\u0000",
            " ",         "'",
            "\x7F",
            "\xD6\xD0",  // 中
            "\xCE\xC4",  // 文
            "\x80",      // the euro sign, one byte
            "\x81\x5C",  // a character whose second byte is a backslash
            "\x81\x5D",  // ... a closing bracket
            "\x81\x7D",  // ... a closing brace
            "\xA1\xA1",  // the ideographic space
            "__proto__", "constructor",
            "toString",  "0",
            "length",
        };
        // Zero to three pieces; one in five is a random two-byte pair instead of a table entry.
        out += '"';
        const std::size_t count = Below(4);
        for (std::size_t i = 0; i < count; ++i) {
            if (Chance(5)) {
                out += static_cast<char>(0x81 + Below(0xFE - 0x81 + 1));  // any character of the code page,
                // This range includes 0x5C, 0x5D and 0x7D, so random pairs can also end in bytes
                // that look like a backslash or a closer.
                out += static_cast<char>(0x40 + Below(0xFE - 0x40 + 1));  // or an unassigned pair
            } else {
                out += Pick(kPieces);
            }
        }
        out += '"';
    }

    // Besides ordinary forms, the table has long digit runs and exponents many digits long, which
    // exercise the exponent limit given to the judge.
    void Number(std::string& out)
    {
        static const char* const kNumbers[] = {"0",
                                               "-0",
                                               "1",
                                               "-12",
                                               "3.25",
                                               "0.5e10",
                                               "1E+2",
                                               "-7e-3",
                                               "123456789012345678901234567890",
                                               "1e400",
                                               "4.9e-324",
                                               "9007199254740993",
                                               "1e10000000",
                                               "1E+10000001",
                                               "2e-00000000010000000",
                                               "3E33333334",
                                               "-0.0e-99999999"};
        out += Pick(kNumbers);
    }

    // Bytes that matter to the grammar, the script language or the converter.
    char InterestingByte()
    {
        // Grammar punctuation, whitespace, two control bytes, number and script characters, and
        // high bytes that can start or end a two-byte character.
        static const unsigned char kBytes[] = {'"',  '\'', '\\', '/',  '*',  '{',    '}',    '[',  ']', ',',
                                               ':',  ' ',  '\t', '\n', '\r', '\x01', '\x1F', '0',  '1', '-',
                                               '+',  '.',  'e',  'a',  'u',  'x',    '(',    ')',  ';', '=',
                                               0x80, 0x81, 0xA1, 0xD6, 0xFE, 0xFF,   0x40,   0x5C, 0x7F};
        return static_cast<char>(Pick(kBytes));
    }

    // A place in the text, or nothing when it is empty.
    std::size_t Place(const std::string& text) { return text.empty() ? 0 : Below(text.size()); }

    // Every place of one of `bytes`, to change one of them.
    std::vector<std::size_t> Places(const std::string& text, std::string_view bytes)
    {
        // Positions are collected in increasing order; an empty result makes the calling case do
        // nothing.
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (bytes.find(text[i]) != std::string_view::npos) {
                at.push_back(i);
            }
        }
        return at;
    }

    // Twelve equally likely cases each make one change. Several do nothing when the text is too
    // short or has no matching byte, so a "mutated" text can still be valid, which is why the
    // judge decides each case.
    void Mutate(std::string& text)
    {
        static const char* const kScript[] = {
            "1+1",       "\"a\"+\"b\"", "f()",        "alert(1)",    "function(){}", "(function(){return 1})()",
            "/re/g",     "/[/]/",       "new Date()", "undefined",   "NaN",          "Infinity",
            "-Infinity", "0x10",        ".5",         "+1",          "1.",           "01",
            "'s'",       "[,]",         "[1,,2]",     "{\"a\":1}.a", "void 0",       "a=1",
            "(1)",       "this",        "ran=1",      "eval(\"1\")", "1;2",          "`t`",
            "-",         "--1",         "1_0",        "0b1",         "1n",           "tru",
            "nul"};
        static const char* const kComments[] = {"/*x*/", "//x\n", "/**/", "<!--\n", "#x\n"};
        switch (Below(12)) {
        case 0:
            if (!text.empty()) {
                text.erase(Place(text), 1);
            }
            break;
        // The position may equal the size, so the byte can be appended at the end.
        case 1: text.insert(text.empty() ? 0 : Below(text.size() + 1), 1, InterestingByte()); break;
        case 2:
            if (!text.empty()) {
                const std::size_t at = Place(text);
                // Doubles the byte at that position.
                text.insert(at, 1, text[at]);
            }
            break;
        case 3:
            if (text.size() >= 2) {
                // Swaps two neighbouring bytes; at is at most size-2, so at+1 stays in range.
                const std::size_t at = Below(text.size() - 1);
                std::swap(text[at], text[at + 1]);
            }
            break;
        case 4: {  // a quote removed or made a single quote
            const auto quotes = Places(text, "\"");
            if (!quotes.empty()) {
                const std::size_t at = quotes[Below(quotes.size())];
                if (Chance(2)) {
                    text.erase(at, 1);
                } else {
                    text[at] = '\'';
                }
            }
            break;
        }
        case 5: {  // a member name made bare or numeric
            // Only the first quote-colon pair is used. For {"k":0}, colon is 3, rfind from 2 finds
            // the quote at 1, and replacing 3 bytes there with a gives {a:0}.
            const std::size_t colon = text.find("\":");
            if (colon != std::string::npos) {
                const std::size_t open = text.rfind('"', colon - 1);
                if (open != std::string::npos) {
                    static const char* const kNames[] = {"a", "url", "1", "0x1", "$", "a b", "'a'", "[\"a\"]"};
                    text.replace(open, colon + 1 - open, Pick(kNames));
                }
            }
            break;
        }
        case 6: {  // a comment between tokens
            const auto marks = Places(text, "{}[],:");
            if (!marks.empty()) {
                // Inserted right after the mark; Places ignores quoting, so the comment may land
                // inside a string.
                text.insert(marks[Below(marks.size())] + 1, Pick(kComments));
            }
            break;
        }
        case 7: {  // a trailing comma
            const auto closes = Places(text, "]}");
            if (!closes.empty()) {
                // Inserted before the closer, giving forms such as [1,] or {"k":0,}.
                text.insert(closes[Below(closes.size())], ",");
            }
            break;
        }
        case 8: {  // script in place of a value, or after the text
            const auto marks = Places(text, "[,:");
            // With no place to insert, or one time in four, the script is appended, half the time
            // after a semicolon; otherwise it goes after a bracket, comma or colon, half the time
            // followed by a comma.
            if (marks.empty() || Chance(4)) {
                text += Chance(2) ? ";" : "";
                text += Pick(kScript);
            } else {
                text.insert(marks[Below(marks.size())] + 1, std::string(Pick(kScript)) + (Chance(2) ? "," : ""));
            }
            break;
        }
        case 9: {  // a lead byte of the code page before a quote or a backslash
            const auto marks = Places(text, "\"\\");
            if (!marks.empty()) {
                // Any byte from 0x81 to 0xFE, inserted just before the quote or backslash.
                text.insert(marks[Below(marks.size())], 1, static_cast<char>(0x81 + Below(0xFE - 0x81 + 1)));
            }
            break;
        }
        case 10:  // cut short
            // Keeps a strict prefix, possibly empty; empty text stays empty.
            text.resize(Place(text));
            break;
        // Appends a second value, generated as if at depth 3, joined by a plus half the time,
        // otherwise by a space or nothing.
        default: {  // concatenation of two texts
            std::string other;
            Value(other, 3);
            text += Chance(2) ? "+" : (Chance(2) ? " " : "");
            text += other;
        }
        }
    }

    std::mt19937_64 random_;
};

// Printable ASCII is kept and everything else, the backslash included, becomes \xHH, so the
// reported text is unambiguous and reads as a C string literal.
std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        }
    }
    return out;
}

TEST(JsonGateDifferentialTest, AgreesWithAnIndependentJudge)
{
    const std::uint64_t cases = FromEnvironment("TAMLO_DIFFERENTIAL_CASES", 100'000);
    const std::uint64_t seed = FromEnvironment("TAMLO_DIFFERENTIAL_SEED", 20'260'806);
    TextGenerator generator(seed);
    std::uint64_t passed = 0;
    std::uint64_t disagreements = 0;
    for (std::uint64_t i = 0; i < cases; ++i) {
        // As a Text holds it: a zero byte would end it.
        const Text text(generator.Next());
        // The judge gets the same nesting and exponent limits as the gate, so only their reading
        // of the text can differ.
        const bool expected = reference::GatePasses(text.View(), kMaxJsonNesting, kMaxJsonExponent);
        const bool actual = IsWellFormedJson(text);
        passed += actual ? 1 : 0;
        // Every disagreement is counted, but only the first 20 are reported; ++disagreements runs
        // only when the answers differ.
        if (actual != expected && ++disagreements <= 20) {
            ADD_FAILURE() << "case " << i << ": the gate says " << (actual ? "pass" : "refuse") << ", the judge says "
                          << (expected ? "pass" : "refuse") << ": \"" << Hex(text.Str()) << "\"";
        }
    }
    EXPECT_EQ(disagreements, 0u);
    // Both answers must be common, or the generator proves little.
    EXPECT_GT(passed, cases / 5) << "too few texts passed";
    EXPECT_LT(passed, cases - cases / 5) << "too few texts were refused";
    RecordProperty("cases", static_cast<int>(cases));
    // Prints the seed so a failing run can be repeated by setting TAMLO_DIFFERENTIAL_SEED.
    std::printf("%llu cases (seed %llu): %llu passed, %llu refused\n", static_cast<unsigned long long>(cases),
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(passed),
                static_cast<unsigned long long>(cases - passed));
}

}  // namespace
}  // namespace tamlo
