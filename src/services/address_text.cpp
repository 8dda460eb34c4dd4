#include "services/address_text.h"

#include <cstddef>
#include <string>

#include "services/url_value_encoding.h"
#include "text/code_page.h"

namespace tamlo {

namespace {

// The length of the well-formed UTF-8 character of two or more bytes that
// starts `text`, or 0 (overlong forms, surrogates and code points past
// U+10FFFF are not well-formed).
std::size_t MultiByteCharacterLength(std::string_view text)
{
    const auto byteAt = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte, by the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byteAt(1) < low || byteAt(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byteAt(i) < 0x80 || byteAt(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void AppendAllPercentEncoded(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        AppendPercentEncoded(out, static_cast<unsigned char>(c));
    }
}

// No non-ASCII character has a '?' among its code page 936 bytes (0x80 and
// above, a trail byte 0x40 and above), so a '?' in the converted text marks
// a character that code page lacks.
bool CodePageHoldsAll(const Text& converted)
{
    return converted.View().find('?') == std::string_view::npos;
}

// A run of well-formed non-ASCII characters. Converted whole first, since
// most runs hold only characters the code page has; one at a time otherwise.
void AppendNonAsciiRun(std::string& out, std::string_view run)
{
    const Text whole = ConvertCodePage(Text(run), Utf8CodePage, GbkCodePage);
    if (CodePageHoldsAll(whole) && !whole.IsEmpty()) {
        out += whole.View();
        return;
    }
    while (!run.empty()) {
        const std::string_view character = run.substr(0, MultiByteCharacterLength(run));
        const Text converted = ConvertCodePage(Text(character), Utf8CodePage, GbkCodePage);
        if (CodePageHoldsAll(converted) && !converted.IsEmpty()) {
            out += converted.View();
        } else {
            AppendAllPercentEncoded(out, character);
        }
        run.remove_prefix(character.size());
    }
}

}  // namespace

Text AddressFromUtf8(std::string_view utf8)
{
    utf8 = utf8.substr(0, utf8.find('\0'));
    std::string address;
    address.reserve(utf8.size());
    std::size_t runStart = 0;
    std::size_t at = 0;
    const auto flushRun = [&] {
        if (at > runStart) {
            AppendNonAsciiRun(address, utf8.substr(runStart, at - runStart));
        }
    };
    while (at < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = byte < 0x80 ? 0 : MultiByteCharacterLength(utf8.substr(at));
        if (length > 0) {
            at += length;  // extends the current run
            continue;
        }
        flushRun();
        if (byte < 0x80) {
            address += static_cast<char>(byte);
        } else {
            AppendPercentEncoded(address, byte);
        }
        ++at;
        runStart = at;
    }
    flushRun();
    return Text(std::move(address));
}

}  // namespace tamlo
