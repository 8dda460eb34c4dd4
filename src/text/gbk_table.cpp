#include "text/gbk_table.h"

#include <iconv.h>

#include <array>
#include <memory>

namespace tamlo::gbk {

namespace {

constexpr std::size_t TrailCount = 0xFE - 0x40 + 1;
constexpr std::size_t LeadCount = 0xFE - 0x81 + 1;

// Where a two-byte character sits in toUnicode, lead byte first; both bytes
// are in range. Counted in size_t, so the product is never an int's.
std::size_t PairIndex(int lead, int trail)
{
    return static_cast<std::size_t>(lead - 0x81) * TrailCount + static_cast<std::size_t>(trail - 0x40);
}

struct Tables {
    std::array<char16_t, LeadCount * TrailCount> toUnicode{};
    std::array<std::uint16_t, 0x10000> fromUnicode{};
};

// Asks the C library's GBK converter once for every two-byte character and
// inverts the answer; the code page maps one to one (each assigned pair has
// its own character), so the inverse is exact.
std::unique_ptr<Tables> BuildTables()
{
    auto tables = std::make_unique<Tables>();
    // First, so that no pair can claim the euro sign's way back.
    tables->fromUnicode[kEuroSign] = kEuroByte;
    const iconv_t decoder = iconv_open("UTF-16LE", "GBK");
    if (decoder == reinterpret_cast<iconv_t>(-1)) {
        return tables;  // no GBK in this C library: every pair reads as unassigned
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t unit = 0;
            char* inAt = in;
            std::size_t inLeft = sizeof in;
            char* outAt = reinterpret_cast<char*>(&unit);
            std::size_t outLeft = sizeof unit;
            if (iconv(decoder, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
                outLeft != 0) {
                iconv(decoder, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            const auto bytes = static_cast<std::uint16_t>(lead << 8 | trail);
            if (unit < 0x80 || (unit >= 0xD800 && unit <= 0xDFFF) || tables->fromUnicode[unit] != 0) {
                continue;  // not a character this table can carry both ways
            }
            tables->toUnicode[PairIndex(lead, trail)] = unit;
            tables->fromUnicode[unit] = bytes;
        }
    }
    iconv_close(decoder);
    return tables;
}

const Tables& GetTables()
{
    static const std::unique_ptr<Tables> tables = BuildTables();
    return *tables;
}

}  // namespace

char32_t DecodePair(unsigned char lead, unsigned char trail)
{
    if (!IsLead(lead) || !IsTrail(trail)) {
        return 0;
    }
    return GetTables().toUnicode[PairIndex(lead, trail)];
}

std::uint16_t Encode(char32_t codePoint)
{
    if (codePoint < 0x80 || codePoint > 0xFFFF) {
        return 0;
    }
    return GetTables().fromUnicode[codePoint];
}

}  // namespace tamlo::gbk
