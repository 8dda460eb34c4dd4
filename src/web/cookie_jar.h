#pragma once

// The process's one cookie store. Cookies come in only through StoreCookie,
// always together with the host that set them; every request of the process
// gets the stored cookies handed to its libcurl transfer, and libcurl sends
// each one only to the URLs it matches (host, path, expiry).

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

    // The cookie as one line of libcurl's (Netscape) cookie file format.
    std::string CookieFileLine() const;
    bool IsExpiredAt(std::time_t now) const { return expires != 0 && expires <= now; }
};

// Reads a cookie that `host` set: `data` is the value followed by any
// attributes ("zh; path=/; expires=..."). Refused (nullopt): no name, bytes
// that cannot be stored, or a domain attribute naming a site other than host.
std::optional<Cookie> ReadCookie(std::string_view host, std::string_view name,
                                 std::string_view data, std::time_t now);

// Puts a cookie into the store, replacing the one with the same name, domain
// and path; an expired cookie removes that one. False when refused.
bool StoreCookie(std::string_view host, std::string_view name, std::string_view data);

// The store in the order the cookies were first set, as cookie file lines.
std::vector<std::string> StoredCookieLines();

}  // namespace tamlo::http
