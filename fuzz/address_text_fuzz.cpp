// AddressFromUtf8 on any bytes, against a reference that takes one code
// point at a time (decoded by value, not by byte ranges) and converts each
// on its own: the results must be equal, and the address must be
// well-formed code page 936 (0x80 is the euro sign there), so no stray
// byte reaches a service.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "services/address_text.h"
#include "text/code_page.h"
#include "text/text.h"

namespace {

void AppendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
}

// The byte length of the well-formed UTF-8 character at `at`, or 0.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

bool IsWellFormedCodePage936(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte <= 0x80) {
            continue;
        }
        if (byte == 0xFF || at + 1 == text.size()) {
            return false;
        }
        const auto trail = static_cast<unsigned char>(text[++at]);
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
            return false;
        }
    }
    return true;
}

std::string Reference(std::string_view utf8)
{
    utf8 = utf8.substr(0, utf8.find('\0'));
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = CharacterLength(utf8, at);
        if (length == 0) {
            AppendEscaped(out, utf8.substr(at, 1));
            ++at;
            continue;
        }
        const std::string_view character = utf8.substr(at, length);
        const tamlo::Text converted = tamlo::ConvertCodePage(tamlo::Text(character), 65001, 936);
        if (length > 1 && converted == tamlo::Text("?")) {
            AppendEscaped(out, character);
        } else {
            out += converted.View();
        }
        at += length;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    const tamlo::Text address = tamlo::AddressFromUtf8(utf8);
    FUZZ_CHECK(address.View() == Reference(utf8));
    FUZZ_CHECK(IsWellFormedCodePage936(address.View()));
    return 0;
}
