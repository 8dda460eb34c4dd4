// FindText against the direct rule (find_text_reference.h) on generated
// inputs, with a fixed seed so a failure repeats. The inputs are built to hit
// what a fast search gets wrong: matches that begin at the second byte of a
// double-byte character, lead bytes at the end, sought texts holding lead
// bytes, letters of both cases, overlapping and periodic matches, starts at
// second bytes and out of range, and sought texts longer than 64 bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "find_text_reference.h"
#include "text/text_operations.h"

namespace tamlo {
namespace {

// Bytes that collide: 'A'/'a' and 'B'/'b' fold together; 0x81 and 0xA1 are
// lead bytes; 0x41 is also the second byte of 丄 (0x81 0x41).
constexpr std::string_view kAlphabet = "aAbB\x81\xA1@z";

struct Generator {
    std::mt19937 random{20261216};

    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

    std::string Bytes(std::size_t length)
    {
        std::string out;
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(kAlphabet[Below(kAlphabet.size())]);
        }
        return out;
    }

    // A short unit repeated: many overlapping matches of a long sought text.
    std::string Periodic(std::size_t length)
    {
        const std::string unit = Bytes(1 + Below(4));
        std::string out;
        while (out.size() < length) {
            out += unit;
        }
        out.resize(length);
        return out;
    }

    std::string FlipSomeCases(std::string bytes)
    {
        for (char& c : bytes) {
            if (((c | 0x20) == 'a' || (c | 0x20) == 'b') && OneIn(3)) {
                c = static_cast<char>(c ^ 0x20);
            }
        }
        return bytes;
    }
};

struct Case {
    std::string text;
    std::string sought;
    int start;
    bool ignoreCase;
};

Case Generate(Generator& g)
{
    Case c;
    const bool longOnes = g.OneIn(8);
    c.text = longOnes ? g.Periodic(g.Below(400)) : g.Bytes(g.Below(40));
    if (!c.text.empty() && !g.OneIn(3)) {
        // Mostly a piece of the text itself, from any byte, second bytes too.
        const std::size_t from = g.Below(c.text.size());
        const std::size_t length = g.Below(longOnes ? 150 : 12);
        c.sought = c.text.substr(from, length);
        if (g.OneIn(2)) {
            c.sought = g.FlipSomeCases(c.sought);
        }
    } else {
        c.sought = g.Bytes(g.Below(6));
    }
    c.start = static_cast<int>(g.Below(c.text.size() + 5)) - 2;
    c.ignoreCase = g.OneIn(2);
    return c;
}

std::string Printable(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// True when the sought bytes occur before `found` at a place the rule skips
// (a second byte), so the case shows that such a place is passed over.
bool SkipsAMatchAtASecondByte(const Case& c, int found)
{
    const std::size_t end = found == -1 ? c.text.size() : static_cast<std::size_t>(found - 1);
    const std::size_t from = c.start <= 1 ? 0 : static_cast<std::size_t>(c.start - 1);
    for (std::size_t at = from; at < end && at + c.sought.size() <= c.text.size(); ++at) {
        if (reference::SameAt(c.text, at, c.sought, c.ignoreCase)) {
            return true;  // the reference did not stop here, so it was not a scan point
        }
    }
    return false;
}

TEST(FindTextDifferential, AgreesWithTheDirectRuleOnGeneratedInputs)
{
    constexpr int kCases = 300000;
    Generator g;
    int found = 0;
    int skippedSecondByteMatch = 0;
    int foldedMatch = 0;
    int longSoughtFound = 0;
    for (int i = 0; i < kCases; ++i) {
        const Case c = Generate(g);
        const int expected = reference::FindText(c.text, c.sought, c.start, c.ignoreCase);
        const int actual = FindText(Text(c.text), Text(c.sought), c.start, c.ignoreCase);
        ASSERT_EQ(actual, expected) << "case " << i << ": text \"" << Printable(c.text) << "\", sought \""
                                    << Printable(c.sought) << "\", start " << c.start << ", ignoreCase "
                                    << c.ignoreCase;
        found += expected != -1 ? 1 : 0;
        skippedSecondByteMatch += !c.sought.empty() && SkipsAMatchAtASecondByte(c, expected) ? 1 : 0;
        foldedMatch += expected != -1 && c.ignoreCase &&
                               !reference::SameAt(c.text, static_cast<std::size_t>(expected - 1), c.sought, false)
                           ? 1
                           : 0;
        longSoughtFound += expected != -1 && c.sought.size() > 64 ? 1 : 0;
    }
    // The generator must keep reaching the cases it is there for.
    EXPECT_GT(found, kCases / 3);
    EXPECT_GT(skippedSecondByteMatch, kCases / 50);
    EXPECT_GT(foldedMatch, kCases / 50);
    EXPECT_GT(longSoughtFound, kCases / 200);
}

}  // namespace
}  // namespace tamlo
