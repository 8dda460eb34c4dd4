/*
 * Implements the string operations on GBK Text and on Bytes, with 1-based positions counted in
 * bytes. Any scan that must not split a character steps over a byte from 0x80 up together with the
 * byte after it. Arguments out of range are clamped, or they give an empty result or -1, rather
 * than failing. Number parsing first folds full-width characters to ASCII and reads the text by
 * hand. For doubles, it then passes a rebuilt string to from_chars, so the result does not depend
 * on the locale.
 */
#include "text/text_operations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "text/ascii.h"
#include "text/character_search.h"

namespace tamlo {

namespace {

// Any byte from 0x80 up counts as the start of a two-byte character, matching the rule stated for
// Text.
constexpr unsigned char LeadByteMin = 0x80;

bool IsLeadByte(unsigned char byte) { return byte >= LeadByteMin; }

// Reads the byte as unsigned so that comparisons against 0x80 and above also work where char is
// signed.
unsigned char At(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

// Copies the text character by character; `convert` maps one-byte characters,
// double-byte characters stay whole. A lead byte at the very end is kept.
template <typename Convert>
Text MapSingleByteCharacters(const Text& text, Convert convert)
{
    const std::string_view in = text.View();
    std::string out(in);
    // Bytes are read from in while out is written. The two have the same size and only single-byte
    // positions change, so they never disagree. A lead byte at the end makes i jump past the size,
    // and the loop stops with that byte unchanged.
    for (std::size_t i = 0; i < out.size();) {
        const unsigned char byte = At(in, i);
        if (IsLeadByte(byte)) {
            i += 2;
        } else {
            out[i] = static_cast<char>(convert(byte));
            ++i;
        }
    }
    return Text(std::move(out));
}

// Full-width digits, signs, spaces and the like become their one-byte forms,
// so numbers typed with a Chinese input method still read.
std::string FoldFullWidth(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char first = At(in, i);
        if (!IsLeadByte(first)) {
            out.push_back(static_cast<char>(first));
            ++i;
            continue;
        }
        if (i + 1 >= in.size()) {
            break;  // a lead byte without its second byte is dropped
        }
        const unsigned char second = At(in, i + 1);
        int folded = -1;
        // Trail bytes 0xA1-0xFE minus 0x80 give 0x21-0x7E, so the pair A3 B1 becomes 0x31, the
        // digit 1.
        if (first == 0xA3 && second >= 0xA1 && second <= 0xFE) {
            folded = second - 0x80;
        } else if (first == 0xA1 && second == 0xA1) {
            folded = 0x20;
        } else if (first == 0xA1 && second == 0xAB) {
            folded = 0x7E;
        } else if (first == 0xA1 && (second == 0xEE || second == 0xEF)) {
            folded = 0x2A;
        }
        if (folded >= 0) {
            out.push_back(static_cast<char>(folded));
        } else {
            out.push_back(static_cast<char>(first));
            out.push_back(static_cast<char>(second));
        }
        i += 2;
    }
    return out;
}

// Space, plus the control bytes 0x09-0x0D: tab, line feed, vertical tab, form feed and carriage
// return.
bool IsSpaceByte(unsigned char byte) { return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D); }

std::size_t SkipSpaces(std::string_view s, std::size_t i)
{
    while (i < s.size() && IsSpaceByte(At(s, i))) {
        ++i;
    }
    return i;
}

// Moves past an optional + or - at i; true when it was a minus sign.
bool SkipSign(std::string_view s, std::size_t& i)
{
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        return s[i++] == '-';
    }
    return false;
}

std::size_t SkipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && IsAsciiDigit(At(s, i))) {
        ++i;
    }
    return i;
}

// Order of magnitude (power of ten of the leading significant digit) of
// integerDigits.fractionDigits * 10^exponent; only called for a non-zero mantissa.
std::int64_t DecimalMagnitude(std::string_view integerDigits, std::string_view fractionDigits, std::int64_t exponent)
{
    // Worked example: integer digits "0012" with exponent 3 give 4 - 2 - 1 + 3 = 4, since 12e3 is
    // 1.2e4. With no non-zero integer digit, fraction "005" gives -2 - 1 = -3, since 0.005 is
    // 5e-3. A non-zero mantissa guarantees that firstFraction is found.
    const std::size_t firstInteger = integerDigits.find_first_not_of('0');
    if (firstInteger != std::string_view::npos) {
        return static_cast<std::int64_t>(integerDigits.size() - firstInteger) - 1 + exponent;
    }
    const std::size_t firstFraction = fractionDigits.find_first_not_of('0');
    return -static_cast<std::int64_t>(firstFraction) - 1 + exponent;
}

}  // namespace

int CompareText(const Text& first, const Text& second)
{
    // char_traits<char> compares as unsigned bytes, like memcmp.
    const int order = first.View().compare(second.View());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int TextLength(const Text& text) { return text.Length(); }

Text ConcatText(std::initializer_list<TextPart> parts)
{
    // Sums the part sizes first so that the joined string allocates only once. Text's move
    // constructor then cuts the result at any zero byte.
    std::size_t total = 0;
    for (const TextPart& part : parts) {
        total += part.View().size();
    }
    std::string joined;
    joined.reserve(total);
    for (const TextPart& part : parts) {
        joined.append(part.View());
    }
    return Text(std::move(joined));
}

int FindText(const Text& text, const Text& sought, int start, bool ignoreCase)
{
    const std::string_view haystack = text.View();
    // A start of 1 or less scans from the first byte, and start 3 means index 2. A match at index
    // 4 is returned as 5. An empty text gives -1 even for an empty sought Text, because that check
    // comes first.
    const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= haystack.size()) {
        return -1;  // nothing left to scan
    }
    if (sought.IsEmpty()) {
        return 1;  // by rule, even when the scan begins later
    }
    const std::size_t found = FindAtCharacterStart(haystack, sought.View(), from, ignoreCase);
    return found == std::string_view::npos ? -1 : static_cast<int>(found) + 1;
}

Text TextLeft(const Text& text, int count)
{
    if (count <= 0) {
        return Text();
    }
    // The count is in bytes; substr gives the whole text when count exceeds the length.
    return Text(text.View().substr(0, static_cast<std::size_t>(count)));
}

Text TextRight(const Text& text, int count)
{
    if (count <= 0) {
        return Text();
    }
    const std::string_view all = text.View();
    // Capping keep at the size stops all.size() - keep from wrapping: TextRight("abc", 5) gives
    // "abc".
    const std::size_t keep = std::min(all.size(), static_cast<std::size_t>(count));
    return Text(all.substr(all.size() - keep));
}

Text TextMid(const Text& text, int start, int count)
{
    const std::string_view all = text.View();
    // The start must lie inside the text. Then substr stops count at the end, so TextMid("abcdef",
    // 5, 10) gives "ef".
    if (start < 1 || static_cast<std::size_t>(start) > all.size() || count <= 0) {
        return Text();
    }
    return Text(all.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}

Text ReplaceTextAt(const Text& text, int start, int count, const Text& replacement)
{
    const std::string_view all = text.View();
    const std::int64_t length = static_cast<std::int64_t>(all.size());
    // Both values are clamped in 64 bits, so start - 1 cannot overflow. A start of 0 or less
    // inserts at the front, and a start past the end appends. For example, "abcdef" with start 3
    // and count 10 gives cut 2, and removed is clamped to 4, leaving "ab" plus the replacement.
    const std::int64_t cut = std::clamp<std::int64_t>(static_cast<std::int64_t>(start) - 1, 0, length);
    const std::int64_t removed = std::clamp<std::int64_t>(count, 0, length - cut);

    const std::string_view before = all.substr(0, static_cast<std::size_t>(cut));
    const std::string_view after = all.substr(static_cast<std::size_t>(cut + removed));
    std::string result;
    result.reserve(before.size() + replacement.View().size() + after.size());
    result.append(before).append(replacement.View()).append(after);
    return Text(std::move(result));
}

Text RemoveAllSpaces(const Text& text)
{
    const std::string_view in = text.View();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char byte = At(in, i);
        if (!IsLeadByte(byte)) {
            if (byte != 0x20) {
                out.push_back(static_cast<char>(byte));
            }
            ++i;
            continue;
        }
        if (i + 1 >= in.size()) {
            break;  // a lead byte without its second byte is left out
        }
        // The pair A1 A1 is removed, as is each 0x20 byte. Tabs and other whitespace bytes are
        // kept.
        const bool ideographicSpace = byte == 0xA1 && At(in, i + 1) == 0xA1;
        if (!ideographicSpace) {
            out.append(in.substr(i, 2));
        }
        i += 2;
    }
    return Text(std::move(out));
}

Text ToUpperCase(const Text& text)
{
    // Only bytes below 0x80 reach the mapper, so a trail byte in the ASCII letter range is never
    // changed by case mapping.
    return MapSingleByteCharacters(text, [](unsigned char byte) { return UpperAscii(byte); });
}

Text ToLowerCase(const Text& text)
{
    return MapSingleByteCharacters(text, [](unsigned char byte) { return LowerAscii(byte); });
}

TextArray SplitText(const Text& text, const Text& delimiter, std::optional<int> limit)
{
    // A negative limit acts as zero and gives an empty array. Otherwise the limit counts items
    // made: "a,b,c" with limit 2 gives "a" and "b", and the rest is dropped.
    if (limit && *limit < 0) {
        limit = 0;
    }
    const std::string_view all = text.View();
    if (all.empty() || (limit && *limit == 0)) {
        return TextArray();
    }
    const std::string_view delim = delimiter.View();
    if (delim.empty()) {
        // An empty delimiter gives the whole text as the only item.
        return TextArray({text});
    }

    std::vector<Text> items;
    const std::size_t length = all.size();
    std::size_t itemStart = 0;
    std::size_t p = 0;
    // Matches are tried only while a whole delimiter still fits, and only at character starts,
    // because p jumps two bytes past a lead byte. A delimiter therefore never matches from a trail
    // byte onward.
    while (length - p >= delim.size()) {
        if (all.compare(p, delim.size(), delim) == 0) {
            items.emplace_back(all.substr(itemStart, p - itemStart));
            if (limit && --*limit == 0) {
                return TextArray(std::move(items));  // the rest is dropped
            }
            p += delim.size();
            itemStart = p;
            continue;
        }
        if (IsLeadByte(At(all, p))) {
            // A lead byte as the last byte ends the scan. The check after the loop then keeps the
            // text from itemStart on.
            if (p + 1 == length) {
                break;
            }
            p += 2;
        } else {
            p += 1;
        }
    }
    // A leading or doubled delimiter yields empty items, but a trailing one adds none: ",a" gives
    // "" and "a", while "a," gives only "a".
    if (itemStart < length) {
        items.emplace_back(all.substr(itemStart));
    }
    return TextArray(std::move(items));
}

double TextToNumber(const Text& text)
{
    const std::string folded = FoldFullWidth(text.View());
    const std::string_view s = folded;

    std::size_t i = SkipSpaces(s, 0);
    const bool negative = SkipSign(s, i);
    const std::size_t integerBegin = i;
    i = SkipDigits(s, i);
    const std::string_view integerDigits = s.substr(integerBegin, i - integerBegin);
    std::string_view fractionDigits;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fractionBegin = i + 1;
        const std::size_t fractionEnd = SkipDigits(s, fractionBegin);
        fractionDigits = s.substr(fractionBegin, fractionEnd - fractionBegin);
        i = fractionEnd;
    }
    // With no digit before or after the point, the result is 0, so "-", "." and "abc" all read as
    // 0. Reading stops at the first byte that fits no part, so "12abc" reads as 12.
    if (integerDigits.empty() && fractionDigits.empty()) {
        return 0.0;
    }

    // The exponent counts only when at least one digit follows its letter.
    std::int64_t exponent = 0;
    // d and D also start an exponent, so "1.5d2" reads as 150. "2e" and "2e+" read as 2, because
    // no digit follows.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        const bool negativeExponent = SkipSign(s, j);
        const std::size_t digitsEnd = SkipDigits(s, j);
        if (digitsEnd > j) {
            for (std::size_t k = j; k < digitsEnd; ++k) {
                // Saturate: anything this large is out of range either way.
                exponent = std::min<std::int64_t>(exponent * 10 + (s[k] - '0'), 1'000'000'000);
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
        }
    }

    // Rebuilt in the one form from_chars reads, independent of the locale.
    std::string normalized;
    normalized.reserve(integerDigits.size() + fractionDigits.size() + 16);
    // For example, ".5" with exponent -3 is rebuilt as "0.5e-3", and "12" as "12e0".
    normalized.append(integerDigits.empty() ? std::string_view("0") : integerDigits);
    if (!fractionDigits.empty()) {
        normalized.push_back('.');
        normalized.append(fractionDigits);
    }
    normalized.push_back('e');
    normalized.append(std::to_string(exponent));

    double value = 0.0;
    const auto [end, error] = std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    (void)end;
    // from_chars reports out of range for values both too large and too small, and the magnitude
    // decides which. "1e400" has magnitude 400 and gives infinity, "1e-400" gives 0, and the sign
    // applied afterwards makes "-1e400" negative infinity.
    if (error == std::errc::result_out_of_range) {
        const bool overflow = DecimalMagnitude(integerDigits, fractionDigits, exponent) > 0;
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int TextToInt(const Text& text)
{
    const std::string folded = FoldFullWidth(text.View());
    const std::string_view s = folded;

    std::size_t i = SkipSpaces(s, 0);
    const bool negative = SkipSign(s, i);
    // The magnitude saturates at 2^32, past either int limit, and the signed value is then
    // clamped. "99999999999" gives the int maximum and "-3000000000" the int minimum. Digits stop
    // at the first other byte, so "12.7" gives 12.
    constexpr std::int64_t BeyondRange = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; i < s.size() && IsAsciiDigit(At(s, i)); ++i) {
        magnitude = std::min(magnitude * 10 + (s[i] - '0'), BeyondRange);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TruncateToInt(double value)
{
    // 2^63 is exactly representable; the 64-bit range is [-2^63, 2^63).
    constexpr double TwoTo63 = 9223372036854775808.0;
    // NaN and values outside the int64 range give 0. Inside it, the value is truncated and the low
    // 32 bits are kept as two's complement. So 4294967297.0 gives 1, 2147483648.0 gives
    // -2147483648, and -1.9 gives -1.
    if (std::isnan(value) || value >= TwoTo63 || value < -TwoTo63) {
        return 0;
    }
    const auto whole = static_cast<std::int64_t>(value);  // truncates toward zero
    const auto low32 = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
    return static_cast<int>(static_cast<std::int32_t>(low32));
}

Text IntToText(int value) { return Text(std::to_string(value)); }

// Text's constructor cuts the result at the first zero byte, so Bytes holding "a\0b" give "a".
Text BytesToText(const Bytes& bytes) { return Text(bytes.View()); }

// Code 0 gives the empty Text, because Text drops everything from a zero byte on.
Text CharFromCode(unsigned char code) { return Text(std::string(1, static_cast<char>(code))); }

Text BlankText(int count)
{
    if (count <= 0) {
        return Text();
    }
    return Text(std::string(static_cast<std::size_t>(count), ' '));
}

Bytes BlankBytes(int count)
{
    if (count <= 0) {
        return Bytes();
    }
    // Fills the value with zero bytes, which Bytes keeps, unlike Text.
    return Bytes(std::string(static_cast<std::size_t>(count), '\0'));
}

Bytes BytesLeft(const Bytes& bytes, int count)
{
    // Zero or a negative count gives empty Bytes, and a count past the length gives all of them.
    if (count < 0) {
        return Bytes();
    }
    return Bytes(bytes.View().substr(0, static_cast<std::size_t>(count)));
}

int BytesLength(const Bytes& bytes) { return bytes.Length(); }

}  // namespace tamlo
