/*
 * Converts text between code page 936 and UTF-8 with the lookups in gbk_table, and hands every
 * other pair of code pages to the system's converter. The two readers decode one character at a
 * given place, or report length 0. The Put functions write one code point into a sink. Each direct
 * conversion runs its Write function twice through MeasureThenConvert, first into a ByteCounter
 * and then into a ByteWriter, so both passes must produce the same bytes.
 */
#include "text/code_page.h"

#include <cstdint>

#include "text/gbk_table.h"
#include "text/system_code_pages.h"

namespace tamlo {

namespace {

// Written for each byte that begins no valid character of the source; in UTF-8 it takes three
// bytes, EF BF BD.
constexpr char32_t Replacement = 0xFFFD;

// ---- The direct path between 936 and 65001. Each conversion runs twice over
// its source, once to measure and once to write, so that the result is
// allocated once at its final size.

struct ByteCounter {
    std::size_t size = 0;
    void Put(char) { ++size; }
};

struct ByteWriter {
    std::string& out;
    void Put(char c) { out.push_back(c); }
};

// Picks 1 to 4 bytes by range; for example U+4E2D is below 0x10000, so it becomes E4 B8 AD.
template <class Sink>
void PutUtf8(Sink& sink, char32_t c)
{
    if (c < 0x80) {
        sink.Put(static_cast<char>(c));
    } else if (c < 0x800) {
        sink.Put(static_cast<char>(0xC0 | (c >> 6)));
        sink.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        sink.Put(static_cast<char>(0xE0 | (c >> 12)));
        sink.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sink.Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        sink.Put(static_cast<char>(0xF0 | (c >> 18)));
        sink.Put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        sink.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        sink.Put(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

template <class Sink>
void PutGbk(Sink& sink, char32_t c)
{
    if (c < 0x80) {
        sink.Put(static_cast<char>(c));
        return;
    }
    // Zero means the table has no bytes for this code point, so '?' goes out; a value below 0x100
    // is a one-byte character such as the euro byte.
    const std::uint16_t bytes = gbk::Encode(c);
    if (bytes == 0) {
        sink.Put('?');
    } else if (bytes < 0x100) {
        sink.Put(static_cast<char>(bytes));
    } else {
        sink.Put(static_cast<char>(bytes >> 8));
        sink.Put(static_cast<char>(bytes & 0xFF));
    }
}

template <class Sink>
void WriteGbkAsUtf8(std::string_view gbk, Sink& sink)
{
    for (std::size_t at = 0; at < gbk.size();) {
        const GbkCharacter c = ReadGbkCharacter(gbk, at);
        // A byte that begins no character becomes U+FFFD, and the walk moves on by one byte to try
        // the next as a start.
        if (c.length == 0) {
            PutUtf8(sink, Replacement);
            ++at;
        } else {
            PutUtf8(sink, c.codePoint);
            at += c.length;
        }
    }
}

template <class Sink>
void WriteUtf8AsGbk(std::string_view utf8, Sink& sink)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character c = ReadUtf8Character(utf8, at);
        // Each byte of a broken sequence is handled alone: a truncated E4 B8 at the end gives '?'
        // for E4, then another '?' for the lone B8.
        if (c.length == 0) {
            sink.Put('?');  // U+FFFD, which the code page lacks
            ++at;
        } else {
            PutGbk(sink, c.codePoint);
            at += c.length;
        }
    }
}

template <class Convert>
Text MeasureThenConvert(std::string_view source, Convert convert)
{
    // The counting pass gives the exact size, so the writing pass never reallocates.
    ByteCounter counter;
    convert(source, counter);
    std::string out;
    out.reserve(counter.size);
    ByteWriter writer{out};
    convert(source, writer);
    return Text(std::move(out));
}

}  // namespace

Utf8Character ReadUtf8Character(std::string_view s, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {};
    }
    // For E0 the second byte must be at least A0, so E0 80 80, an overlong U+0000, reads as length
    // 0.
    if (s.size() - at < length || byte(1) < low || byte(1) > high) {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return {};
        }
        c = (c << 6) | (byte(k) & 0x3F);
    }
    return {c, length};
}

GbkCharacter ReadGbkCharacter(std::string_view gbk, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(gbk[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead == gbk::kEuroByte) {
        return {gbk::kEuroSign, 1};
    }
    // A lead byte at the very end has no trail to pair with.
    if (at + 1 == gbk.size()) {
        return {};
    }
    const char32_t c = gbk::DecodePair(lead, static_cast<unsigned char>(gbk[at + 1]));
    if (c == 0) {
        return {};
    }
    return {c, 2};
}

void AppendGbk(std::string& gbk, char32_t codePoint)
{
    ByteWriter writer{gbk};
    PutGbk(writer, codePoint);
}

void AppendUtf8(std::string& utf8, char32_t codePoint)
{
    ByteWriter writer{utf8};
    PutUtf8(writer, codePoint);
}

Text ConvertCodePage(const Text& source, int fromCodePage, int toCodePage)
{
    // An unknown code page or an empty source gives the empty text before any conversion.
    if (!IsKnownCodePage(fromCodePage) || !IsKnownCodePage(toCodePage) || source.IsEmpty()) {
        return Text();
    }
    if (fromCodePage == GbkCodePage && toCodePage == Utf8CodePage) {
        return MeasureThenConvert(source.View(), [](std::string_view s, auto& sink) { WriteGbkAsUtf8(s, sink); });
    }
    if (fromCodePage == Utf8CodePage && toCodePage == GbkCodePage) {
        return MeasureThenConvert(source.View(), [](std::string_view s, auto& sink) { WriteUtf8AsGbk(s, sink); });
    }
    return Text(ConvertThroughSystem(source.View(), fromCodePage, toCodePage));
}

Text Utf8ToGbk(const Text& source) { return ConvertCodePage(source, Utf8CodePage, GbkCodePage); }

std::string GbkToUtf8(const Text& source) { return ConvertCodePage(source, GbkCodePage, Utf8CodePage).Str(); }

std::optional<std::string> StrictGbkToUtf8(std::string_view gbk)
{
    ByteCounter counter;
    // This pass both refuses at the first unreadable character and measures the output, so the
    // writing pass below never writes U+FFFD. Empty input gives an empty string, not nullopt.
    for (std::size_t at = 0; at < gbk.size();) {
        const GbkCharacter c = ReadGbkCharacter(gbk, at);
        if (c.length == 0) {
            return std::nullopt;
        }
        PutUtf8(counter, c.codePoint);
        at += c.length;
    }
    std::string utf8;
    utf8.reserve(counter.size);
    ByteWriter writer{utf8};
    WriteGbkAsUtf8(gbk, writer);
    return utf8;
}

}  // namespace tamlo
