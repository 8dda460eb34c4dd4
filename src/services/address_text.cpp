#include "services/address_text.h"

#include <cstddef>
#include <string>

#include "text/code_page.h"
#include "text/percent_encoding.h"

namespace tamlo {

namespace {

void AppendAllPercentEncoded(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        AppendPercentEncoded(out, static_cast<unsigned char>(c));
    }
}

// No non-ASCII character has a '?' among its code page 936 bytes (0x80 and
// above, a trail byte 0x40 and above), so a '?' in the converted text marks
// a character that code page lacks.
bool CodePageHoldsAll(const Text& converted) { return converted.View().find('?') == std::string_view::npos; }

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
        const std::string_view character = run.substr(0, ReadUtf8Character(run, 0).length);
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
        const std::size_t length = byte < 0x80 ? 0 : ReadUtf8Character(utf8, at).length;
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
