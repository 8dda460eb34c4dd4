#include "text/code_page.h"

#include <cstdint>

#include "text/gbk_table.h"
#include "text/iconv_converter.h"

namespace tamlo {

namespace {

struct CodePageEntry {
    int number;
    const char* name;
};

constexpr CodePageEntry CodePages[] = {
    {936, "GBK"},       {65001, "UTF-8"}, {20127, "ASCII"},      {1252, "CP1252"},       {950, "BIG5"},
    {54936, "GB18030"}, {437, "CP437"},   {28591, "ISO-8859-1"}, {1250, "CP1250"},       {1251, "CP1251"},
    {932, "CP932"},     {949, "CP949"},   {20866, "KOI8-R"},     {28605, "ISO-8859-15"},
};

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
    ByteCounter counter;
    convert(source, counter);
    std::string out;
    out.reserve(counter.size);
    ByteWriter writer{out};
    convert(source, writer);
    return Text(std::move(out));
}

// ---- Any other pair of code pages, by way of UTF-32 on iconv.

constexpr const char* UnicodeEncoding = "UTF-32LE";

void AppendUtf32(std::string& out, char32_t c)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
    }
}

// Source bytes to UTF-32LE; each byte that starts no valid sequence
// (a truncated tail included) becomes one U+FFFD.
bool DecodeLeniently(std::string_view source, const char* fromName, std::string& unicode)
{
    IconvConverter decoder(UnicodeEncoding, fromName);
    if (!decoder.IsOpen()) {
        return false;
    }
    while (decoder.Convert(source, unicode) != IconvConverter::Outcome::Done) {
        AppendUtf32(unicode, Replacement);
        source.remove_prefix(1);
    }
    return true;
}

// UTF-32LE to the target; each character the target lacks becomes '?'.
bool EncodeLeniently(std::string_view unicode, const char* toName, std::string& target)
{
    IconvConverter encoder(toName, UnicodeEncoding);
    if (!encoder.IsOpen()) {
        return false;
    }
    while (encoder.Convert(unicode, target) != IconvConverter::Outcome::Done) {
        target.push_back('?');
        unicode.remove_prefix(unicode.size() < 4 ? unicode.size() : 4);
    }
    return true;
}

}  // namespace

const char* CodePageName(int codePage)
{
    for (const CodePageEntry& entry : CodePages) {
        if (entry.number == codePage) {
            return entry.name;
        }
    }
    return nullptr;
}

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

Text ConvertCodePage(const Text& source, int fromCodePage, int toCodePage)
{
    const char* fromName = CodePageName(fromCodePage);
    const char* toName = CodePageName(toCodePage);
    if (fromName == nullptr || toName == nullptr || source.IsEmpty()) {
        return Text();
    }
    if (fromCodePage == GbkCodePage && toCodePage == Utf8CodePage) {
        return MeasureThenConvert(source.View(), [](std::string_view s, auto& sink) { WriteGbkAsUtf8(s, sink); });
    }
    if (fromCodePage == Utf8CodePage && toCodePage == GbkCodePage) {
        return MeasureThenConvert(source.View(), [](std::string_view s, auto& sink) { WriteUtf8AsGbk(s, sink); });
    }
    std::string unicode;
    std::string target;
    if (!DecodeLeniently(source.View(), fromName, unicode) || !EncodeLeniently(unicode, toName, target)) {
        return Text();
    }
    return Text(std::move(target));
}

Text Utf8ToGbk(const Text& source) { return ConvertCodePage(source, Utf8CodePage, GbkCodePage); }

std::string GbkToUtf8(const Text& source) { return ConvertCodePage(source, GbkCodePage, Utf8CodePage).Str(); }

std::optional<std::string> StrictGbkToUtf8(std::string_view gbk)
{
    ByteCounter counter;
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
