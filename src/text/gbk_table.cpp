#include "text/gbk_table.h"

#include <array>
#include <memory>

#include "text/gbk_system_decoder.h"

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

// Asks the system's converter once for every two-byte character and
// inverts the answer; the code page maps one to one (each assigned pair has
// its own character), so the inverse is exact.
std::unique_ptr<Tables> BuildTables()
{
    auto tables = std::make_unique<Tables>();
    // First, so that no pair can claim the euro sign's way back.
    tables->fromUnicode[kEuroSign] = kEuroByte;
    SystemGbkDecoder decoder;
    if (!decoder.IsOpen()) {
        return tables;  // no code page 936 on this system: every pair reads as unassigned
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const char16_t unit =
                decoder.DecodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            const auto bytes = static_cast<std::uint16_t>(lead << 8 | trail);
            if (unit < 0x80 || (unit >= 0xD800 && unit <= 0xDFFF) || tables->fromUnicode[unit] != 0) {
                continue;  // unassigned, or not a character this table can carry both ways
            }
            tables->toUnicode[PairIndex(lead, trail)] = unit;
            tables->fromUnicode[unit] = bytes;
        }
    }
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
