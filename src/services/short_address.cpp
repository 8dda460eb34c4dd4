/*
 * Decides whether the text a service routine returned may be used as a short address, and reports
 * the first reason it may not. The checks run in a fixed order: length, scheme, every character,
 * then the host. A text that is too long is refused before it is scanned. A bad character is
 * reported even when the host is also missing.
 */
#include "services/short_address.h"

#include <string_view>

#include "text/ascii.h"
#include "text/code_page.h"

namespace tamlo {

namespace {

// The text after the scheme's "//", or nothing for any other scheme.
std::optional<std::string_view> AfterScheme(std::string_view address)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithNoCase(address, scheme)) {
            return address.substr(scheme.size());
        }
    }
    return std::nullopt;
}

// The host of an authority: without a user part in front and without the
// port behind (an IPv6 literal keeps its brackets).
std::string_view HostOf(std::string_view authority)
{
    // The last '@' ends any user part, so "a@b@host" leaves "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // "[::1]:8080" gives "[::1]". An unclosed bracket, or "[]", gives empty text, which then
        // counts as no host.
        return close == std::string_view::npos || close == 1 ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool IsC1Control(char32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }

std::optional<ShortAddressFault> FindCharacterFault(std::string_view gbk)
{
    for (std::size_t at = 0; at < gbk.size();) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        // Blanks and ASCII controls are caught on the raw byte, before any decoding. C1 controls
        // only show once a character is decoded.
        if (byte <= 0x20 || byte == 0x7F) {
            return ShortAddressFault::BlankOrControl;
        }
        const GbkCharacter character = ReadGbkCharacter(gbk, at);
        if (character.length == 0) {
            return ShortAddressFault::NotCodePageText;
        }
        if (IsC1Control(character.codePoint)) {
            return ShortAddressFault::BlankOrControl;
        }
        at += character.length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ShortAddressFault> FindShortAddressFault(const Text& result)
{
    const std::string_view address = result.View();
    if (address.size() > static_cast<std::size_t>(ShortAddressMaxBytes)) {
        return ShortAddressFault::TooLong;
    }
    const std::optional<std::string_view> rest = AfterScheme(address);
    if (!rest) {
        return ShortAddressFault::NotHttp;
    }
    if (const std::optional<ShortAddressFault> fault = FindCharacterFault(address)) {
        return fault;
    }
    if (HostOf(rest->substr(0, rest->find_first_of("/?#\\"))).empty()) {
        return ShortAddressFault::NoHost;
    }
    return std::nullopt;
}

}  // namespace tamlo
