// What a reply holds, taken for a short address or printed by the command
// line, on any bytes. The rule is judged by a reference written another way
// (one regular expression over the whole text, then the code page's
// characters one by one), and PrintableText by what a terminal must never
// get: a control byte, a C1 control or malformed UTF-8. Printable text that
// holds no backslash comes out unchanged.

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "services/short_address.h"
#include "text/code_page.h"
#include "text/printable_text.h"
#include "text/text.h"

namespace {

bool ReferenceIsShortAddress(std::string_view text)
{
    if (text.size() > 2048) {
        return false;
    }
    static const std::regex schemeAndAuthority(R"(^[hH][tT][tT][pP][sS]?://([^/?#\\]*)[\s\S]*$)");
    // A user part ends at the authority's last '@'; the host is a bracketed
    // literal with something inside, or a name that does not start with the
    // port's ':'.
    static const std::regex hostInAuthority(R"(^([\s\S]*@)?(\[[^\]@]+\][^@]*|[^:\[@][^@]*)$)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, schemeAndAuthority)) {
        return false;
    }
    const std::string authority = match[1].str();
    if (!std::regex_match(authority, hostInAuthority)) {
        return false;
    }
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const tamlo::GbkCharacter character = tamlo::ReadGbkCharacter(text, at);
        if (byte <= 0x20 || byte == 0x7F || character.length == 0 ||
            (character.codePoint >= 0x80 && character.codePoint <= 0x9F)) {
            return false;
        }
        at += character.length;
    }
    return true;
}

bool IsTerminalSafe(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        const tamlo::Utf8Character character = tamlo::ReadUtf8Character(text, at);
        if (character.length == 0 || (character.codePoint >= 0x80 && character.codePoint <= 0x9F)) {
            return false;
        }
        at += character.length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A text ends at its first zero byte, as every Text does.
    const bool accepted = tamlo::IsShortAddress(tamlo::Text(bytes));
    FUZZ_CHECK(accepted == ReferenceIsShortAddress(bytes.substr(0, bytes.find('\0'))));

    const std::string printable = tamlo::PrintableText(bytes);
    FUZZ_CHECK(IsTerminalSafe(printable));
    if (IsTerminalSafe(bytes)) {
        FUZZ_CHECK(printable == bytes);
    }
    if (accepted) {
        // A short address is printed as the service gave it, in UTF-8.
        const std::string utf8 = tamlo::GbkToUtf8(tamlo::Text(bytes));
        FUZZ_CHECK(tamlo::PrintableText(utf8) == utf8);
    }
    return 0;
}
