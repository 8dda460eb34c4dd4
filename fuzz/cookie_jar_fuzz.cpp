// The cookie store's reading and matching, against RFC 6265's domain-match
// (5.1.3) and path-match (5.1.4) written out here. The input is a flags byte,
// then lines: the host that sets the cookie, the cookie's name, the rest of
// its Set-Cookie value (value and attributes), the host and the path of a
// later request.
// - A cookie read for a host names that host or a parent domain of it (with
//   a dot inside, never for an address), a path from "/", and no control byte.
// - It goes with the request exactly when the RFC rules say so (secure
//   cookies only over a secure channel, expired ones never), and as
//   name=value. Where the RFC's "not an IP address" leaves room (which
//   all-digit names count as addresses), a cookie that reaches a host under
//   the narrow reading must, and it never reaches one the broad reading
//   excludes.
// - RFC 6265 5.2/5.3 on the same cookie: a Domain naming the setter, put
//   last, wins over any earlier one (blanks around its name and value make
//   no difference); one with two leading dots is refused. A nameless
//   cookie is its data read as a whole line, split at its first "=".
// - A plain line "name=value" (no blanks at its ends, no ";", no control
//   byte) goes through the exchange's split and the store and comes back to
//   its setter byte for byte, whatever the split did with bytes above 0x7F.

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "web/cookie_jar.h"

namespace {

constexpr std::time_t Now = 1'700'000'000;

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return out;
}

bool HasControlByte(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// Only what inet_pton takes for an address. It reads a C string: a host with
// a NUL inside ("1.127.0.0\0...") would be judged by its part before the NUL,
// while the whole, which inet_pton would refuse, is no address.
bool IsAddressNarrow(const std::string& host)
{
    if (host.find('\0') != std::string::npos) {
        return false;
    }
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Also anything with a colon or a bracket, and any name whose last label is
// all digits (as URL parsers read "1.2.3" or "a.7").
bool IsAddressBroad(const std::string& host)
{
    if (IsAddressNarrow(host) || host.find_first_of(":[]") != std::string::npos) {
        return true;
    }
    const std::size_t lastDot = host.rfind('.');
    const std::string_view last = std::string_view(host).substr(lastDot == std::string::npos ? 0 : lastDot + 1);
    return last.find_first_not_of("0123456789") == std::string_view::npos;
}

// RFC 6265 5.1.3, with a host-only cookie matching its own host alone.
bool DomainMatch(const std::string& host, const tamlo::http::Cookie& cookie, bool broadAddresses)
{
    if (host == cookie.domain) {
        return true;
    }
    if (!cookie.includeSubdomains || host.size() <= cookie.domain.size()) {
        return false;
    }
    const std::size_t cut = host.size() - cookie.domain.size();
    const bool isAddress = broadAddresses ? IsAddressBroad(host) : IsAddressNarrow(host);
    return host.compare(cut, std::string::npos, cookie.domain) == 0 && host[cut - 1] == '.' && !isAddress;
}

// RFC 6265 5.1.4.
bool PathMatch(std::string_view requestPath, std::string_view cookiePath)
{
    if (requestPath == cookiePath) {
        return true;
    }
    if (requestPath.substr(0, cookiePath.size()) != cookiePath) {
        return false;
    }
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

void CheckReadCookie(const std::string& setter, const tamlo::http::Cookie& cookie)
{
    FUZZ_CHECK(!cookie.name.empty() && !HasControlByte(cookie.name) && !HasControlByte(cookie.value));
    FUZZ_CHECK(cookie.name.find(';') == std::string::npos && cookie.value.find(';') == std::string::npos);
    FUZZ_CHECK(cookie.path.starts_with('/'));
    if (cookie.domain == setter) {
        if (cookie.includeSubdomains) {
            FUZZ_CHECK(!IsAddressNarrow(setter));
        }
        return;
    }
    // A parent domain of the setter, with a dot inside, set by a name.
    FUZZ_CHECK(cookie.includeSubdomains);
    FUZZ_CHECK(cookie.domain.find('.') != std::string::npos && !cookie.domain.starts_with('.'));
    FUZZ_CHECK(setter.ends_with("." + cookie.domain));
    FUZZ_CHECK(!IsAddressNarrow(setter));
}

bool SameExceptDomain(const tamlo::http::Cookie& a, const tamlo::http::Cookie& b)
{
    return a.name == b.name && a.value == b.value && a.path == b.path && a.secure == b.secure && a.expires == b.expires;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CheckAttributeRules(std::string_view setter, std::string_view name, std::string_view data,
                         const tamlo::http::Cookie& cookie)
{
    const std::string host = Lower(setter);
    if (host.find(';') != std::string::npos || host.starts_with('.') || IsBlank(host.back()) ||
        host.find("..") != std::string::npos) {
        return;  // the host cannot be written as a Domain value, or has an empty label
    }
    const std::string own = std::string(data) + "; \tDomain\t=\t" + host + "\t";
    const std::optional<tamlo::http::Cookie> withOwn = tamlo::http::ReadCookie(setter, name, own, Now);
    FUZZ_CHECK(withOwn && withOwn->domain == host && SameExceptDomain(*withOwn, cookie));
    const std::string twoDots = std::string(data) + "; domain=.." + host;
    FUZZ_CHECK(!tamlo::http::ReadCookie(setter, name, twoDots, Now));
}

void CheckNamelessReading(std::string_view setter, std::string_view data)
{
    const std::string_view firstPair = data.substr(0, data.find(';'));
    const std::size_t equals = firstPair.find('=');
    const std::optional<tamlo::http::Cookie> nameless = tamlo::http::ReadCookie(setter, "", data, Now);
    if (equals == std::string_view::npos) {
        FUZZ_CHECK(!nameless);
        return;
    }
    const std::string_view name = data.substr(0, equals);
    if (name.find_first_not_of(" \t") == std::string_view::npos) {
        FUZZ_CHECK(!nameless);  // still no name
        return;
    }
    const std::optional<tamlo::http::Cookie> named =
        tamlo::http::ReadCookie(setter, name, data.substr(equals + 1), Now);
    FUZZ_CHECK(nameless.has_value() == named.has_value());
    if (nameless) {
        FUZZ_CHECK(nameless->CookieFileLine() == named->CookieFileLine());
    }
}

void CheckLineGoesBackAsSet(std::string_view setter, std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos || line.find(';') != std::string_view::npos ||
        HasControlByte(line) || IsBlank(line.front()) || IsBlank(line.back()) || IsBlank(line[equals - 1]) ||
        (equals + 1 < line.size() && IsBlank(line[equals + 1]))) {
        return;
    }
    const tamlo::http::CookieLineParts parts = tamlo::http::SplitCookieLine(line);
    const std::optional<tamlo::http::Cookie> cookie = tamlo::http::ReadCookie(setter, parts.name, parts.data, Now);
    const std::optional<tamlo::http::Cookie> direct = tamlo::http::ReadCookie(setter, line.substr(0, equals), "x", Now);
    FUZZ_CHECK(cookie.has_value() == direct.has_value());  // only the host can refuse it
    if (cookie) {
        FUZZ_CHECK(tamlo::http::CookieHeaderValue({*cookie}, setter, "/", Now, false) == line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool secureChannel = (data[0] & 1) != 0;
    const std::vector<std::string_view> lines =
        Lines(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (lines.size() < 5) {
        return 0;
    }
    const std::string_view setter = lines[0];
    CheckNamelessReading(setter, lines[2]);
    CheckLineGoesBackAsSet(setter, lines[2]);
    const std::optional<tamlo::http::Cookie> cookie = tamlo::http::ReadCookie(setter, lines[1], lines[2], Now);
    if (!cookie) {
        return 0;
    }
    CheckReadCookie(Lower(setter), *cookie);
    CheckAttributeRules(setter, lines[1], lines[2], *cookie);

    const std::string requestHost = Lower(lines[3]);
    const std::string_view requestPath = lines[4].starts_with('/') ? lines[4] : std::string_view("/");
    const bool live = cookie->expires == 0 || cookie->expires > Now;
    const bool mayGo = live && (secureChannel || !cookie->secure) && PathMatch(requestPath, cookie->path);
    const bool mustGo = mayGo && DomainMatch(requestHost, *cookie, true);
    const bool allowed = mayGo && DomainMatch(requestHost, *cookie, false);

    const std::string header = tamlo::http::CookieHeaderValue({*cookie}, lines[3], lines[4], Now, secureChannel);
    const bool sent = !header.empty();
    FUZZ_CHECK(!mustGo || sent);
    FUZZ_CHECK(!sent || allowed);
    if (sent) {
        FUZZ_CHECK(header == cookie->name + "=" + cookie->value);
    }
    return 0;
}
