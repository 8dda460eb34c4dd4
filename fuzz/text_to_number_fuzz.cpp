// Number reading against the C library: after the full-width folding, the
// longest prefix that the number grammar accepts must read as strtod reads it
// (a d or D exponent standing for e), and TextToInt as strtoll, clamped to the
// 32-bit range. Both references see only the accepted prefix, so their own
// extras (hexadecimal, "inf", locale) never come into play.

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "text/text.h"
#include "text/text_operations.h"

namespace {

std::string Fold(const std::string& in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto first = static_cast<unsigned char>(in[i]);
        if (first < 0x80) {
            out += in[i++];
            continue;
        }
        if (i + 1 == in.size()) {
            break;
        }
        const auto second = static_cast<unsigned char>(in[i + 1]);
        if (first == 0xA3 && second >= 0xA1 && second <= 0xFE) {
            out += static_cast<char>(second - 0x80);
        } else if (first == 0xA1 && second == 0xA1) {
            out += ' ';
        } else if (first == 0xA1 && second == 0xAB) {
            out += '~';
        } else if (first == 0xA1 && (second == 0xEE || second == 0xEF)) {
            out += '*';
        } else {
            out += in.substr(i, 2);
        }
        i += 2;
    }
    return out;
}

bool Digit(const std::string& s, std::size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

std::size_t SkipBlanks(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) {
        ++i;
    }
    return i;
}

// The number at the start of `s` (after blanks) in strtod's spelling, or ""
// when the grammar reads no digit.
std::string NumberPrefix(const std::string& s)
{
    std::size_t i = SkipBlanks(s);
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        number += s[i++];
    }
    bool digits = false;
    for (; Digit(s, i); ++i, digits = true) {
        number += s[i];
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        for (; Digit(s, i); ++i, digits = true) {
            number += s[i];
        }
    }
    if (!digits) {
        return "";
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            exponent += s[j++];
        }
        if (Digit(s, j)) {
            for (; Digit(s, j); ++j) {
                exponent += s[j];
            }
            number += exponent;
        }
    }
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::setlocale(LC_NUMERIC, "C");
    const tamlo::Text text(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string folded = Fold(text.Str());

    const std::string prefix = NumberPrefix(folded);
    const double expected = prefix.empty() ? 0.0 : std::strtod(prefix.c_str(), nullptr);
    const double got = tamlo::TextToNumber(text);
    FUZZ_CHECK(got == expected);

    std::size_t i = SkipBlanks(folded);
    std::string integer;
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        integer += folded[i++];
    }
    for (; Digit(folded, i); ++i) {
        integer += folded[i];
    }
    // strtoll saturates at the 64-bit range, which is beyond the 32-bit one either way.
    const long long wide = std::strtoll(integer.c_str(), nullptr, 10);
    const long long clamped = wide > 2147483647LL ? 2147483647LL : wide < -2147483648LL ? -2147483648LL : wide;
    FUZZ_CHECK(tamlo::TextToInt(text) == clamped);

    // Truncation agrees with the C conversion wherever that is defined.
    if (std::isfinite(got) && std::fabs(got) < 2147483648.0) {
        FUZZ_CHECK(tamlo::TruncateToInt(got) == static_cast<int>(got));
    }
    return 0;
}
