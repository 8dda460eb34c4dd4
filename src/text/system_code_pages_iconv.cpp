/*
 * Converts between code pages on Linux in two iconv passes, each with its own IconvConverter. The
 * first pass decodes the source to UTF-32LE, and the second encodes that to the target. Each code
 * page number is looked up in the fixed CodePages table, and an unlisted number or a failed open
 * gives the empty string. A failure inside a pass never stops the conversion: the failing unit is
 * replaced and the pass resumes just after it.
 */
#include "text/system_code_pages.h"

#include "text/iconv_converter.h"

// Linux: glibc's iconv, by way of UTF-32, for the code pages named below.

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

const char* CodePageName(int codePage)
{
    for (const CodePageEntry& entry : CodePages) {
        if (entry.number == codePage) {
            return entry.name;
        }
    }
    return nullptr;
}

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
    // Convert leaves source at the byte that failed, so dropping exactly one byte before retrying
    // always makes progress. The loop therefore adds at most one U+FFFD per source byte.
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
        // One UTF-32 unit is four bytes. A remainder shorter than that is dropped whole, so the
        // loop still ends.
        unicode.remove_prefix(unicode.size() < 4 ? unicode.size() : 4);
    }
    return true;
}

}  // namespace

bool IsKnownCodePage(int codePage) { return CodePageName(codePage) != nullptr; }

std::string ConvertThroughSystem(std::string_view source, int fromCodePage, int toCodePage)
{
    const char* fromName = CodePageName(fromCodePage);
    const char* toName = CodePageName(toCodePage);
    std::string unicode;
    std::string target;
    // Because of short-circuit evaluation, a name that is null is never passed to a converter, and
    // the encode pass runs only after a successful decode.
    if (fromName == nullptr || toName == nullptr || !DecodeLeniently(source, fromName, unicode) ||
        !EncodeLeniently(unicode, toName, target)) {
        return {};
    }
    return target;
}

}  // namespace tamlo
