#include "json/json_number.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace tamlo::json {

namespace {

// Far beyond any exponent a double can reach, yet small enough that adding
// a text's length cannot overflow.
constexpr long long ExponentCap = 1'000'000'000'000'000;

struct Scanner {
    std::string_view text;
    std::size_t p;

    bool AtDigit() const { return p < text.size() && text[p] >= '0' && text[p] <= '9'; }
    bool At(char c) const { return p < text.size() && text[p] == c; }
    void SkipDigits()
    {
        while (AtDigit()) {
            ++p;
        }
    }
};

NumberRead Malformed(std::size_t at) { return {NumberRead::Outcome::Malformed, at, 0}; }

// from_chars says "out of range" both above the largest double and below
// the smallest; the decimal exponent of the first nonzero digit tells which:
// at least 0 means the number is at least 1.
bool IsTooLarge(std::string_view integer, std::string_view fraction, long long exponent)
{
    long long lead = 0;
    if (integer.front() != '0') {
        lead = static_cast<long long>(integer.size()) - 1;
    } else {
        const std::size_t first = fraction.find_first_not_of('0');
        if (first == std::string_view::npos) {
            return false;  // zero, which from_chars never refuses
        }
        lead = -static_cast<long long>(first) - 1;
    }
    return lead + exponent >= 0;
}

}  // namespace

NumberRead ReadNumber(std::string_view text, std::size_t at)
{
    Scanner s{text, at};
    const bool negative = s.At('-');
    if (negative) {
        ++s.p;
    }
    const std::size_t integerStart = s.p;
    if (s.At('0')) {
        ++s.p;
        if (s.AtDigit()) {
            return Malformed(s.p);  // a leading zero
        }
    } else if (s.AtDigit()) {
        s.SkipDigits();
    } else {
        return Malformed(s.p);
    }
    const std::string_view integer = text.substr(integerStart, s.p - integerStart);
    std::string_view fraction;
    if (s.At('.')) {
        ++s.p;
        if (!s.AtDigit()) {
            return Malformed(s.p);
        }
        const std::size_t fractionStart = s.p;
        s.SkipDigits();
        fraction = text.substr(fractionStart, s.p - fractionStart);
    }
    long long exponent = 0;
    if (s.At('e') || s.At('E')) {
        ++s.p;
        const bool negativeExponent = s.At('-');
        if (negativeExponent || s.At('+')) {
            ++s.p;
        }
        if (!s.AtDigit()) {
            return Malformed(s.p);
        }
        for (; s.AtDigit(); ++s.p) {
            exponent = std::min(exponent * 10 + (text[s.p] - '0'), ExponentCap);
        }
        exponent = negativeExponent ? -exponent : exponent;
    }

    NumberRead read{NumberRead::Outcome::Read, s.p, 0};
    const char* const first = text.data() + at;
    const char* const last = text.data() + s.p;
    const auto [stop, error] = std::from_chars(first, last, read.value);
    if (error == std::errc::result_out_of_range) {
        if (IsTooLarge(integer, fraction, exponent)) {
            read.outcome = NumberRead::Outcome::OutOfRange;
        } else {
            read.value = negative ? -0.0 : 0.0;
        }
    } else if (error != std::errc() || stop != last) {
        return Malformed(at);  // the grammar above allows nothing from_chars refuses
    }
    return read;
}

}  // namespace tamlo::json
