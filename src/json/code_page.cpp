/*
 * Converts text between Windows code pages by decoding the source into UTF-32LE with iconv and
 * encoding that into the target, replacing what cannot be read or represented instead of failing.
 * The numbered table turns each code page number into an iconv name. StrictGbkToUtf8 checks the
 * shape of every GBK pair by hand before iconv sees it. EngineTextToGbk decodes the engine's
 * surrogate-pair UTF-8 itself and hands plain UTF-8 to the same lenient path.
 */
#include "json/code_page.h"

#include <cstdint>

#include "json/iconv_converter.h"

namespace tamlo {

namespace {

struct CodePageEntry {
    int number;
    const char* name;
};

// Looked up linearly by CodePageName; a number that is not listed gives nullptr, which makes
// ConvertCodePage answer the empty text.
constexpr CodePageEntry kCodePages[] = {
    {936, "GBK"},         {65001, "UTF-8"},     {20127, "ASCII"},      {1252, "CP1252"},
    {950, "BIG5"},        {54936, "GB18030"},   {437, "CP437"},        {28591, "ISO-8859-1"},
    {1250, "CP1250"},     {1251, "CP1251"},     {932, "CP932"},        {949, "CP949"},
    {20866, "KOI8-R"},    {28605, "ISO-8859-15"},
};

constexpr const char* kUnicode = "UTF-32LE";
constexpr char32_t kReplacement = 0xFFFD;

// Little-endian, low byte first, to match kUnicode: U+FFFD becomes FD FF 00 00.
void AppendUtf32(std::string& out, char32_t c)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
    }
}

// One to four bytes chosen by range; U+4E2D (below 0x10000) becomes E4 B8 AD.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Source bytes to UTF-32LE; each byte that starts no valid sequence
// (a truncated tail included) becomes one U+FFFD.
bool DecodeLeniently(std::string_view source, const char* fromName, std::string& unicode)
{
    // Its arguments are the target name first, then the source name; an unknown name leaves it
    // closed.
    IconvConverter decoder(kUnicode, fromName);
    if (!decoder.IsOpen()) {
        return false;
    }
    // Each failed pass appends one U+FFFD, drops one source byte, and tries again from the next
    // byte.
    while (decoder.Convert(source, unicode) != IconvConverter::Outcome::Done) {
        AppendUtf32(unicode, kReplacement);
        source.remove_prefix(1);
    }
    return true;
}

// UTF-32LE to the target; each character the target lacks becomes '?'.
bool EncodeLeniently(std::string_view unicode, const char* toName, std::string& target)
{
    IconvConverter encoder(toName, kUnicode);
    if (!encoder.IsOpen()) {
        return false;
    }
    while (encoder.Convert(unicode, target) != IconvConverter::Outcome::Done) {
        target.push_back('?');
        // Drops one UTF-32 unit, or the shorter remainder, so the loop always shrinks its input
        // and ends.
        unicode.remove_prefix(unicode.size() < 4 ? unicode.size() : 4);
    }
    return true;
}

// A lead is 0x81 to 0xFE; a trail is 0x40 to 0xFE except 0x7F.
bool IsGbkLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsGbkTrail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

const char* CodePageName(int codePage)
{
    for (const CodePageEntry& entry : kCodePages) {
        if (entry.number == codePage) {
            return entry.name;
        }
    }
    return nullptr;
}

Text ConvertCodePage(const Text& source, int fromCodePage, int toCodePage)
{
    const char* fromName = CodePageName(fromCodePage);
    const char* toName = CodePageName(toCodePage);
    // Empty input answers the empty text before any converter is opened.
    if (fromName == nullptr || toName == nullptr || source.IsEmpty()) {
        return Text();
    }
    std::string unicode;
    std::string target;
    if (!DecodeLeniently(source.View(), fromName, unicode) || !EncodeLeniently(unicode, toName, target)) {
        return Text();
    }
    return Text(std::move(target));
}

Text Utf8ToGbk(const Text& source)
{
    // 65001 is UTF-8 and 936 is GBK in the table above.
    return ConvertCodePage(Text(source), 65001, 936);
}

std::optional<std::string> StrictGbkToUtf8(std::string_view gbk)
{
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            continue;
        }
        // For example, "A\x81" fails because the lead is the last byte, and a lone 0x80 fails as
        // no lead.
        if (!IsGbkLead(b) || i + 1 == gbk.size() || !IsGbkTrail(static_cast<unsigned char>(gbk[i + 1]))) {
            return std::nullopt;
        }
        ++i;
    }
    IconvConverter decoder("UTF-8", "GBK");
    if (!decoder.IsOpen()) {
        return std::nullopt;
    }
    std::string utf8;
    if (decoder.Convert(gbk, utf8) != IconvConverter::Outcome::Done) {
        return std::nullopt;  // a well-shaped pair that GBK leaves unassigned
    }
    return utf8;
}

Text EngineTextToGbk(std::string_view engineText)
{
    // Decode the engine's bytes into code points by hand: iconv refuses
    // CESU-8 surrogate pairs, which the engine produces for non-BMP text.
    std::string utf8;
    utf8.reserve(engineText.size());
    const std::size_t n = engineText.size();
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(engineText[k]); };
    // Advances p past one character; a malformed sequence consumes only its lead byte, so the
    // bytes after it are read again as leads.
    auto decodeOne = [&](std::size_t& p) -> char32_t {
        const unsigned char lead = byteAt(p);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            ++p;
            return lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            ++p;
            return kReplacement;
        }
        // Fewer than `extra` bytes follow the lead. With n = 3, a three-byte lead at p = 1 gives 1
        // + 2 >= 3: only index 2 exists, but index 3 is needed too.
        if (p + static_cast<std::size_t>(extra) >= n) {
            ++p;  // a truncated tail
            return kReplacement;
        }
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cont = byteAt(p + static_cast<std::size_t>(k));
            if ((cont & 0xC0) != 0x80) {
                ++p;
                return kReplacement;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        p += static_cast<std::size_t>(extra) + 1;
        // Leads F5 to F7 can reach 0x1FFFFF; every value above 0x10FFFF becomes U+FFFD.
        return c > 0x10FFFF ? kReplacement : c;
    };
    while (i < n) {
        char32_t c = decodeOne(i);
        // The low half is read at `next`, so a character that is not a low surrogate is read again
        // on the next pass. D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i < n) {
            std::size_t next = i;
            const char32_t low = decodeOne(next);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;  // a lone surrogate
        }
        if (c == 0) {
            break;  // a Text ends at its first zero
        }
        AppendUtf8(utf8, c);
    }
    // Every character GBK lacks, U+FFFD included, becomes '?' in this conversion.
    return ConvertCodePage(Text(std::move(utf8)), 65001, 936);
}

}  // namespace tamlo
