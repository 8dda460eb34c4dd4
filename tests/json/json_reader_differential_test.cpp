// The strict reader against an independent judge (json_reader_judge.h) on
// generated texts: JSON of every construct, in UTF-8 with every kind of
// broken sequence, and mutations of it (bytes flipped, inserted, removed,
// texts cut short). Where both take a text, the trees must be the same.
// TAMLO_DIFFERENTIAL_CASES sets the number of cases (default 300,000) and
// TAMLO_DIFFERENTIAL_SEED the seed (fixed by default, so that a CI failure
// repeats).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json_reader_judge.h"

namespace tamlo::json {
namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    const char* value = std::getenv(name);
    // An unset or empty variable gives the fallback. Otherwise `strtoull` reads base-10 digits and
    // ignores whatever follows them.
    return value == nullptr || *value == '\0' ? fallback : std::strtoull(value, nullptr, 10);
}

// Draws every text from one seeded `std::mt19937_64`, so the same seed gives the same sequence of
// texts. Changing the order or number of draws anywhere in the class changes every later text for
// that seed.
class TextGenerator {
public:
    explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

    std::string Next()
    {
        std::string text;
        // With nesting limit L, `Nested` gets L-2 to L+2 levels. A leaf of "[]" adds one more
        // level, so texts range from L-2 to L+3 deep and straddle the limit on both sides.
        if (Chance(10)) {
            text = Nested(MaxReadNesting - 2 + Below(5));  // around the nesting limit
        } else {
            AnyValue(text, 0);
            if (Chance(10)) {
                // Whitespace around the whole value must be accepted as well.
                text = Space() + text + Space();
            }
        }
        // About one text in three stays unmutated. The rest get one to three mutations, applied
        // one after another.
        if (Chance(3)) {
            return text;  // left valid
        }
        const std::size_t mutations = 1 + Below(3);
        for (std::size_t i = 0; i < mutations; ++i) {
            Mutate(text);
        }
        return text;
    }

private:
    // Gives a value uniform in [0, n-1]. `n` must be above zero, since `n - 1` would wrap for
    // zero; every caller guards this or adds one.
    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    // True about once in n.
    bool Chance(std::size_t n) { return Below(n) == 0; }
    // The array size is known at compile time, so each element is equally likely.
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }

    std::string Space()
    {
        // Three of the eight choices are empty, so most separators are tight.
        static const char* const kSpace[] = {"", "", "", " ", "\t", "\n", "\r\n", "  "};
        return Pick(kSpace);
    }

    // `close` is built by prepending, so brackets match in mirrored order. For example, choosing
    // '{' then '[' gives `{"k":[` plus the leaf plus `]}`.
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
        return open + (Chance(2) ? "0" : "[]") + close;
    }

    void AnyValue(std::string& out, int depth)
    {
        // Up to depth 4, kinds 0-7 split evenly over objects, arrays, strings, numbers and
        // literals (two each). Deeper, only kinds 4-7 occur, so no container is opened and
        // recursion stops.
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

    void Container(std::string& out, int depth, bool object)
    {
        out += object ? '{' : '[';
        // Zero to three members. Zero gives an empty container, possibly with whitespace inside.
        const std::size_t count = Below(4);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                out += Space() + "," + Space();
            }
            if (object) {
                // Few names, so that a name is often repeated.
                static const char* const kNames[] = {"\"a\"",   "\"b\"",        "\"\"",
                                                     "\"url\"", "\"a\\u0000\"", "\"\xE4\xB8\xAD\""};
                // One name in four is a freshly generated string, which may be malformed. The rest
                // come from the short list, which makes duplicates common.
                out += Chance(4) ? StringText() : std::string(Pick(kNames));
                out += Space() + ":" + Space();
            }
            AnyValue(out, depth + 1);
        }
        out += Space();
        out += object ? '}' : ']';
    }

    std::string StringText()
    {
        std::string out;
        String(out);
        return out;
    }

    void String(std::string& out)
    {
        // Valid escapes, malformed escapes, well-formed UTF-8, malformed UTF-8 and raw control
        // bytes, concatenated in any order. Neighbouring pieces can therefore form surrogate pairs
        // or break each other.
        static const char* const kPieces[] = {
            "a",
            "http:\\/\\/t.cn\\/x",
            "\\\"",
            "\\\\",
            "\\b\\f\\n\\r\\t",
            "\\u4e2D",
            "\\u00e9",
            "\\u0041",
            "\\ud83d\\ude00",  // a pair
            "\\uDBFF\\uDFFF",  // the last pair
            "\\ud800",         // lone ones
            "\\udc00x",
            "\\ud800\\u0041",
            "\\u0000",
            "\\u001F",
            "\\u12",  // too short
            "\\x",    // unknown
            " ",
            "'",
            "\x7F",
            "\xC3\xA9",          // é
            "\xE4\xB8\xAD",      // 中
            "\xF0\x9F\x98\x80",  // 😀
            "\xF4\x8F\xBF\xBF",  // U+10FFFF
            "\xEF\xBB\xBF",      // U+FEFF
            "\xE2\x80\xA8",      // U+2028
            "\xC0\xAF",          // overlong '/'
            "\xE0\x80\xAF",      // overlong, three bytes
            "\xED\xA0\x80",      // an encoded surrogate
            "\xF4\x90\x80\x80",  // above U+10FFFF
            "\x80",              // a lone continuation byte
            "\xE4\xB8",          // cut short
            "\xFF",
            "\x01",
            "\t",
        };
        out += '"';
        // Zero to four pieces, so about one string in five is empty.
        const std::size_t count = Below(5);
        for (std::size_t i = 0; i < count; ++i) {
            out += Pick(kPieces);
        }
        out += '"';
    }

    void Number(std::string& out)
    {
        // Ordinary numbers, integers past 64 bits, values at and beyond the double range (large
        // and tiny), huge exponents, and, at the end, forms the grammar refuses.
        static const char* const kNumbers[] = {"0",
                                               "-0",
                                               "-0.0",
                                               "1",
                                               "-12",
                                               "3.25",
                                               "0.5e10",
                                               "1E+2",
                                               "-7e-3",
                                               "123456789012345678901234567890",
                                               "9007199254740993",
                                               "18446744073709551616",
                                               "-9223372036854775809",
                                               "1e308",
                                               "1.7976931348623157e308",
                                               "1.7976931348623159e308",
                                               "1e400",
                                               "-1e400",
                                               "0.1e310",
                                               "4.9e-324",
                                               "2.4e-324",
                                               "1e-400",
                                               "0e99999999999",
                                               "1E-99999999999",
                                               "01",
                                               "1.",
                                               "-",
                                               ".5"};
        out += Pick(kNumbers);
    }

    // Bytes that matter to the grammar or to UTF-8.
    char InterestingByte()
    {
        // Structural characters, whitespace, number characters, and bytes that begin, continue or
        // cannot occur in UTF-8.
        static const unsigned char kBytes[] = {
            '"', '\\', '/', '{', '}', '[', ']', ',',  ':',  ' ',  '\t', '\n', '\r', 0x00, 0x01, 0x1F, '0',  '1', '-',
            '+', '.',  'e', 'E', 'u', 'd', 'a', 0x7F, 0x80, 0xBF, 0xC0, 0xC3, 0xE4, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};
        return static_cast<char>(Pick(kBytes));
    }

    // Returns 0 for an empty text, otherwise an index inside it. Callers that write a byte there
    // still check for emptiness first.
    std::size_t Place(const std::string& text) { return text.empty() ? 0 : Below(text.size()); }

    void Mutate(std::string& text)
    {
        // Ten mutation kinds, each chosen about once in ten.
        switch (Below(10)) {
        case 0:
            if (!text.empty()) {
                text.erase(Place(text), 1);
            }
            break;
        // The position may equal `size()`, which appends at the end.
        case 1: text.insert(Below(text.size() + 1), 1, InterestingByte()); break;
        case 2:
            if (!text.empty()) {
                char& byte = text[Place(text)];  // one bit flipped
                // XOR with a single shifted bit changes exactly one bit of the byte.
                byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (1U << Below(8)));
            }
            break;
        case 3:
            if (!text.empty()) {
                text[Place(text)] = InterestingByte();
            }
            break;
        case 4:
            if (text.size() >= 2) {
                // `at` is at most `size() - 2`, so `at + 1` is in range.
                const std::size_t at = Below(text.size() - 1);
                std::swap(text[at], text[at + 1]);
            }
            break;
        // `Place` is below `size()`, so a non-empty text loses at least one byte and may become
        // empty.
        case 5: text.resize(Place(text)); break;  // cut short
        case 6: {                                 // a trailing comma
            // The comma goes before the last closer, wherever that is, including inside a string.
            // For example, "[]" becomes "[,]".
            const std::size_t close = text.find_last_of("]}");
            if (close != std::string::npos) {
                text.insert(close, ",");
            }
            break;
        }
        case 7:  // a byte order mark, or a character of four bytes
            // One time in three the insert goes at offset 0, which exercises the byte order mark
            // verdict. The choice of which bytes to insert is drawn independently.
            text.insert(Chance(3) ? 0 : Below(text.size() + 1), Chance(3) ? "\xEF\xBB\xBF" : "\xF0\x9F\x98\x80");
            break;
        case 8: {  // two texts
            std::string other;
            // Starting at depth 3 keeps the appended value shallow. Two values in a row, with or
            // without a space between, are never one text.
            AnyValue(other, 3);
            text += Chance(2) ? " " : "";
            text += other;
            break;
        }
        default: {  // a piece repeated
            if (!text.empty()) {
                const std::size_t at = Place(text);
                // `substr` clamps at the end, so near the end fewer than the drawn count of bytes
                // are repeated.
                text.insert(at, text.substr(at, 1 + Below(8)));
            }
        }
        }
    }

    std::mt19937_64 random_;
};

TEST(JsonReaderDifferentialTest, AgreesWithAnIndependentJudge)
{
    const std::uint64_t cases = FromEnvironment("TAMLO_DIFFERENTIAL_CASES", 300'000);
    const std::uint64_t seed = FromEnvironment("TAMLO_DIFFERENTIAL_SEED", 20'260'806);
    TextGenerator generator(seed);
    // Kept in a `std::map`, so the summary prints in the enum's order.
    std::map<judge::Verdict, std::uint64_t> counts;
    std::uint64_t disagreements = 0;
    for (std::uint64_t i = 0; i < cases; ++i) {
        const std::string text = generator.Next();
        nlohmann::ordered_json tree;
        // `tree` is compared only when the verdict is `Accept`.
        const judge::Verdict verdict = judge::Judge(text, MaxReadNesting, tree);
        ++counts[verdict];
        // Returns an empty string when the reader's result fits the verdict, the tree and the
        // expected reason.
        const std::string wrong = judge::Disagreement(text, ReadJson(text), verdict, tree);
        // The `&&` only counts non-empty results. Every disagreement is counted, but only the
        // first 20 are reported, which keeps output bounded while the total stays exact.
        if (!wrong.empty() && ++disagreements <= 20) {
            ADD_FAILURE() << "seed " << seed << ", case " << i << ": " << wrong << ": \"" << judge::Hex(text) << "\"";
        }
    }
    // The seed in the message lets a failing run be repeated.
    EXPECT_EQ(disagreements, 0u) << "seed " << seed << " (TAMLO_DIFFERENTIAL_SEED repeats it)";
    // Every class must be common enough to prove something.
    for (const judge::Verdict verdict :
         {judge::Verdict::Accept, judge::Verdict::Grammar, judge::Verdict::ByteOrderMark, judge::Verdict::LoneSurrogate,
          judge::Verdict::OutOfRange, judge::Verdict::TooDeep}) {
        // Each listed verdict must reach 0.5% of the cases; with the default 300,000 that is
        // 1,500. `SurrogateAndRange` is not required. Below 200 cases, the integer bound is zero.
        EXPECT_GE(counts[verdict], cases / 200) << "too few texts " << judge::Name(verdict) << " (seed " << seed << ")";
    }
    // Counts go to standard output so a run shows how the texts spread over the verdicts.
    std::printf("%llu cases (seed %llu):\n", static_cast<unsigned long long>(cases),
                static_cast<unsigned long long>(seed));
    for (const auto& [verdict, count] : counts) {
        std::printf("  %8llu %s\n", static_cast<unsigned long long>(count), judge::Name(verdict));
    }
}

}  // namespace
}  // namespace tamlo::json
