#pragma once

// Code page 936 as a pair of lookup tables, so that converting a character
// costs one lookup whether or not the code page has it. Internal to the text
// library; code_page.h is the public face.

#include <cstdint>

namespace tamlo::gbk {

// The single byte 0x80 is the euro sign; every other character of the code
// page is a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE (not 0x7F).
inline constexpr unsigned char kEuroByte = 0x80;
inline constexpr char32_t kEuroSign = 0x20AC;

inline bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool IsTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// The character of a lead and trail byte, or 0 when the code page leaves the
// pair unassigned.
char32_t DecodePair(unsigned char lead, unsigned char trail);

// The bytes of a character of the Basic Multilingual Plane above U+007F:
// lead << 8 | trail, 0x0080 for the euro sign, or 0 when the code page lacks
// it.
std::uint16_t Encode(char32_t codePoint);

}  // namespace tamlo::gbk
