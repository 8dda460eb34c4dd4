// Windows' code page 936 against glibc's, on every character both ways: the
// program reads and writes 936 text as the system it runs on does, so every
// place where the two systems part is listed here, with its reason.
// The glibc table is written on the Linux side at build time
// (glibc_gbk_table.c).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "wine_paths.h"

namespace tamlo {
namespace {

constexpr unsigned FirstLead = 0x81;
constexpr unsigned LastLead = 0xFE;
constexpr unsigned FirstTrail = 0x40;
constexpr unsigned LastTrail = 0xFE;
constexpr std::size_t TrailCount = LastTrail - FirstTrail + 1;
constexpr std::size_t PairCount = (LastLead - FirstLead + 1) * TrailCount;

struct GlibcTable {
    std::vector<std::uint16_t> decoded;  // per pair: the UTF-16 unit, 0 when refused
    std::vector<std::uint16_t> encoded;  // per code point: the bytes, 0 when refused
};

GlibcTable ReadGlibcTable()
{
    std::ifstream in(testing::WindowsPathOf(GLIBC_GBK_TABLE), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    GlibcTable table;
    if (bytes.size() != 2 * (PairCount + 0x10000)) {
        return table;
    }
    std::vector<std::uint16_t> numbers(bytes.size() / 2);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    table.decoded.assign(numbers.begin(), numbers.begin() + PairCount);
    table.encoded.assign(numbers.begin() + PairCount, numbers.end());
    return table;
}

std::uint16_t WindowsDecode(unsigned lead, unsigned trail)
{
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t units[2] = {};
    return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, in, 2, units, 2) == 1 ? static_cast<std::uint16_t>(units[0])
                                                                                : 0;
}

std::uint16_t WindowsEncode(unsigned codePoint)
{
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    unsigned char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &unit, 1, reinterpret_cast<char*>(bytes),
                                            sizeof bytes, nullptr, &usedDefault);
    if (usedDefault || written <= 0 || written > 2) {
        return 0;
    }
    return static_cast<std::uint16_t>(written == 1 ? bytes[0] : bytes[0] << 8 | bytes[1]);
}

// A run of neighbouring characters on which the systems part in the same way.
struct Difference {
    const char* direction;  // "decode": bytes to Unicode; "encode": Unicode to bytes
    unsigned first;         // the pair (lead << 8 | trail) or the code point
    unsigned last;
    const char* how;
    friend bool operator==(const Difference& a, const Difference& b)
    {
        return std::string(a.direction) == b.direction && a.first == b.first && a.last == b.last &&
               std::string(a.how) == b.how;
    }
};

std::ostream& operator<<(std::ostream& out, const Difference& d)
{
    return out << "{\"" << d.direction << "\", 0x" << std::hex << d.first << ", 0x" << d.last << std::dec << ", \""
               << d.how << "\"}";
}

const char* HowTheyPart(std::uint16_t windows, std::uint16_t glibc)
{
    if (glibc == 0) {
        return "only Windows";
    }
    return windows == 0 ? "only glibc" : "both, differently";
}

void AddToRuns(std::vector<Difference>& runs, const char* direction, unsigned at, const char* how)
{
    if (!runs.empty() && std::string(runs.back().direction) == direction && runs.back().last + 1 == at &&
        std::string(runs.back().how) == how) {
        runs.back().last = at;
        return;
    }
    runs.push_back({direction, at, at, how});
}

std::vector<Difference> Differences(const GlibcTable& glibc)
{
    std::vector<Difference> runs;
    for (unsigned lead = FirstLead; lead <= LastLead; ++lead) {
        for (unsigned trail = FirstTrail; trail <= LastTrail; ++trail) {
            const std::uint16_t windows = WindowsDecode(lead, trail);
            const std::uint16_t theirs = glibc.decoded[(lead - FirstLead) * TrailCount + (trail - FirstTrail)];
            if (windows != theirs) {
                AddToRuns(runs, "decode", lead << 8 | trail, HowTheyPart(windows, theirs));
            }
        }
    }
    for (unsigned c = 1; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;  // no character on its own
        }
        const std::uint16_t windows = WindowsEncode(c);
        if (windows != glibc.encoded[c]) {
            AddToRuns(runs, "encode", c, HowTheyPart(windows, glibc.encoded[c]));
        }
    }
    return runs;
}

TEST(CodePage936ComparisonTest, WindowsAndGlibcPartOnlyWhereListed)
{
    const GlibcTable glibc = ReadGlibcTable();
    ASSERT_FALSE(glibc.decoded.empty()) << "the glibc table " << GLIBC_GBK_TABLE << " is missing or truncated";
    const std::vector<Difference> expected = {
#include "code_page_936_differences.inc"
    };
    const std::vector<Difference> found = Differences(glibc);
    std::string listing;
    for (const Difference& d : found) {
        listing += (std::ostringstream() << d << ",\n").str();
    }
    EXPECT_EQ(found, expected) << "the differences found:\n" << listing;
    RecordProperty("differences", static_cast<int>(found.size()));
}

// What the list says of its pairs: Windows reads each as a private use
// character, all of them together exactly U+E000-U+E864.
TEST(CodePage936ComparisonTest, PairsOnlyWindowsReadsArePrivateUse)
{
    const GlibcTable glibc = ReadGlibcTable();
    ASSERT_FALSE(glibc.decoded.empty()) << "the glibc table " << GLIBC_GBK_TABLE << " is missing or truncated";
    std::vector<bool> seen(0xE864 - 0xE000 + 1, false);
    for (unsigned lead = FirstLead; lead <= LastLead; ++lead) {
        for (unsigned trail = FirstTrail; trail <= LastTrail; ++trail) {
            const std::uint16_t windows = WindowsDecode(lead, trail);
            if (glibc.decoded[(lead - FirstLead) * TrailCount + (trail - FirstTrail)] != 0 || windows == 0) {
                continue;
            }
            ASSERT_TRUE(windows >= 0xE000 && windows <= 0xE864) << std::hex << lead << trail << " -> " << windows;
            EXPECT_FALSE(seen[windows - 0xE000]) << std::hex << windows << " twice";
            seen[windows - 0xE000] = true;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(seen.size()));
}

}  // namespace
}  // namespace tamlo
