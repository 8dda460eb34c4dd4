#pragma once

// The process's one cookie store and how it reads a cookie. Cookies come in
// only through StoreCookie (SetCookie names the host by a URL), always
// together with the host that set them; every request of the process sends
// the stored cookies that match its URL (host, path, expiry, secure), longer
// paths first and otherwise in the order they were set.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamlo::http {

struct Cookie {
    // The host itself (host-only cookie) or the domain it covers.
    std::string domain;
    bool includeSubdomains = false;
    std::string path;
    bool secure = false;
    // Seconds since 1970; 0 for a cookie that lasts until the process ends.
    long long expires = 0;
    std::string name;
    std::string value;

    // Every field in one line, in the Netscape cookie file format.
    std::string CookieFileLine() const;
    bool IsExpiredAt(std::time_t now) const { return expires != 0 && expires <= now; }
};

// A reply's cookie line (what follows "Set-Cookie: ") split the way the
// exchange hands it to the store: at the first "=" that a code-page-936
// search finds, so a byte of 0x80 or above takes the byte after it along,
// an "=" included. No "=" found: no name, the whole line as the data.
struct CookieLineParts {
    std::string name;
    std::string data;
};
CookieLineParts SplitCookieLine(std::string_view line);

// Reads a cookie that `host` set, as RFC 6265 (5.2, 5.3) reads it: `data` is
// the value followed by any attributes ("zh; path=/; expires=..."); blanks
// around names and values go; of several Domain attributes the last counts.
// Without a name, `data` is read as a whole cookie line ("name=value; ...").
// Refused (nullopt): no name even so, a control byte inside a name or value
// (tabs included), or a Domain that host does not lie in (or a bare top
// level such as "com").
std::optional<Cookie> ReadCookie(std::string_view host, std::string_view name, std::string_view data, std::time_t now);

// Puts a cookie into the store, replacing the one with the same name, domain
// and path; an expired cookie removes that one. False when refused.
bool StoreCookie(std::string_view host, std::string_view name, std::string_view data);

// Puts a cookie into a list: it replaces the one with the same name, domain
// and path in its place, or goes last; an expired cookie removes that one.
void PutCookie(std::vector<Cookie>& cookies, Cookie cookie, std::time_t now);

// The store in the order the cookies were first set.
std::vector<Cookie> StoredCookies();

// The value of the Cookie header a request to host and path carries
// ("a=1; b=2"): the cookies that match it, longer paths first and otherwise
// in their order in the list; "" when none does. Secure cookies go only over
// a secure channel (HTTPS).
std::string CookieHeaderValue(const std::vector<Cookie>& cookies, std::string_view host, std::string_view path,
                              std::time_t now, bool secureChannel);

// Stores a cookie for the host of `url` ("http://host..."); name empty for
// none; data is the value followed by any attributes. False when refused.
bool SetCookie(std::string_view url, std::string_view name, std::string_view data);

// Empties the store. Only tests call this, so each starts from nothing.
void ClearStoredCookies();

}  // namespace tamlo::http
