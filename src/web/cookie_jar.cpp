#include "web/cookie_jar.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>

#include "text/ascii.h"
#include "web/curl_handles.h"

namespace tamlo::http {

namespace {

bool HasControlByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsIpAddress(std::string_view host)
{
    if (host.find(':') != std::string_view::npos || host.starts_with('[')) {
        return true;
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return IsAsciiDigit(static_cast<unsigned char>(c)) || c == '.';
    });
}

// Applies a domain attribute; false when it names another site.
bool ApplyDomain(std::string_view host, std::string_view attribute, Cookie& cookie)
{
    std::string domain = LowerAscii(TrimBlanks(attribute));
    domain.erase(0, domain.find_first_not_of('.'));
    if (domain.empty()) {
        return true;  // no usable domain: the cookie stays with its host
    }
    if (domain == host) {
        cookie.includeSubdomains = !IsIpAddress(host);
        return true;
    }
    const bool parentDomain = !IsIpAddress(host) && domain.find('.') != std::string::npos &&
                              host.ends_with("." + domain);
    if (!parentDomain) {
        return false;
    }
    cookie.domain = domain;
    cookie.includeSubdomains = true;
    return true;
}

long long ExpiryFromMaxAge(std::string_view text, std::time_t now, bool& valid)
{
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    valid = error == std::errc() && end == text.data() + text.size();
    if (!valid || seconds <= 0) {
        return 1;  // already over
    }
    const long long limit = std::numeric_limits<long long>::max() / 2;
    return std::min(seconds, limit) + static_cast<long long>(now);
}

// A host-only cookie goes to its own host; a domain cookie also to the names
// below its domain, never to an address.
bool DomainMatches(const Cookie& cookie, std::string_view host)
{
    if (host == cookie.domain) {
        return true;
    }
    return cookie.includeSubdomains && !IsIpAddress(host) && host.ends_with("." + cookie.domain);
}

// RFC 6265, 5.1.4: the cookie's path is the request path or a parent of it
// that ends at a "/".
bool PathMatches(std::string_view cookiePath, std::string_view requestPath)
{
    if (!requestPath.starts_with(cookiePath)) {
        return false;
    }
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') ||
           requestPath[cookiePath.size()] == '/';
}

struct Store {
    std::mutex mutex;
    std::vector<Cookie> cookies;
};

Store& TheStore()
{
    static Store store;
    return store;
}

}  // namespace

std::string Cookie::CookieFileLine() const
{
    return (includeSubdomains ? "." : "") + domain + '\t' + (includeSubdomains ? "TRUE" : "FALSE") +
           '\t' + path + '\t' + (secure ? "TRUE" : "FALSE") + '\t' + std::to_string(expires) + '\t' +
           name + '\t' + value;
}

std::optional<Cookie> ReadCookie(std::string_view host, std::string_view name,
                                 std::string_view data, std::time_t now)
{
    Cookie cookie;
    cookie.domain = LowerAscii(host);
    cookie.name = std::string(TrimBlanks(name));
    if (cookie.domain.empty() || HasControlByte(cookie.domain) ||
        cookie.domain.find(' ') != std::string::npos || cookie.name.empty() ||
        HasControlByte(cookie.name) || cookie.name.find(';') != std::string::npos) {
        return std::nullopt;
    }
    cookie.path = "/";

    bool haveMaxAge = false;
    std::size_t start = 0;
    for (bool first = true; start <= data.size(); first = false) {
        const std::size_t end = std::min(data.find(';', start), data.size());
        const std::string_view field = TrimBlanks(data.substr(start, end - start));
        start = end + 1;
        if (HasControlByte(field)) {
            return std::nullopt;
        }
        if (first) {
            cookie.value = std::string(field);
            continue;
        }
        const std::size_t equals = field.find('=');
        const std::string attribute = LowerAscii(TrimBlanks(field.substr(0, equals)));
        const std::string_view argument =
            equals == std::string_view::npos ? std::string_view() : TrimBlanks(field.substr(equals + 1));
        if (attribute == "domain") {
            if (!ApplyDomain(cookie.domain, argument, cookie)) {
                return std::nullopt;
            }
        } else if (attribute == "path") {
            cookie.path = argument.starts_with('/') ? std::string(argument) : "/";
        } else if (attribute == "max-age") {
            bool valid = false;
            const long long expires = ExpiryFromMaxAge(argument, now, valid);
            if (valid) {
                cookie.expires = expires;
                haveMaxAge = true;
            }
        } else if (attribute == "expires" && !haveMaxAge) {
            const std::string date(argument);
            const std::time_t when = curl_getdate(date.c_str(), nullptr);
            if (when != -1) {
                cookie.expires = when <= 0 ? 1 : static_cast<long long>(when);
            }
        } else if (attribute == "secure") {
            cookie.secure = true;
        }
    }
    return cookie;
}

void PutCookie(std::vector<Cookie>& cookies, Cookie cookie, std::time_t now)
{
    std::erase_if(cookies, [now](const Cookie& kept) { return kept.IsExpiredAt(now); });
    const auto same = std::find_if(cookies.begin(), cookies.end(), [&](const Cookie& kept) {
        return kept.name == cookie.name && kept.domain == cookie.domain &&
               kept.includeSubdomains == cookie.includeSubdomains && kept.path == cookie.path;
    });
    if (cookie.IsExpiredAt(now)) {
        if (same != cookies.end()) {
            cookies.erase(same);
        }
    } else if (same != cookies.end()) {
        *same = std::move(cookie);  // keeps its place: first set, first sent
    } else {
        cookies.push_back(std::move(cookie));
    }
}

bool StoreCookie(std::string_view host, std::string_view name, std::string_view data)
{
    const std::time_t now = std::time(nullptr);
    std::optional<Cookie> cookie = ReadCookie(host, name, data, now);
    if (!cookie) {
        return false;
    }
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    PutCookie(store.cookies, std::move(*cookie), now);
    return true;
}

bool SetCookie(std::string_view url, std::string_view name, std::string_view data)
{
    const UrlHandle parsed(curl_url());
    const std::string urlText(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, urlText.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const CurlString host = UrlPart(parsed.get(), CURLUPART_HOST);
    return host && StoreCookie(host.get(), name, data);
}

void ClearStoredCookies()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    store.cookies.clear();
}

std::vector<Cookie> StoredCookies()
{
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    return store.cookies;
}

std::string CookieHeaderValue(const std::vector<Cookie>& cookies, std::string_view host,
                              std::string_view path, std::time_t now, bool secureChannel)
{
    const std::string lowerHost = LowerAscii(host);
    const std::string_view requestPath = path.starts_with('/') ? path : std::string_view("/");
    std::vector<const Cookie*> matching;
    for (const Cookie& cookie : cookies) {
        if ((secureChannel || !cookie.secure) && !cookie.IsExpiredAt(now) && DomainMatches(cookie, lowerHost) &&
            PathMatches(cookie.path, requestPath)) {
            matching.push_back(&cookie);
        }
    }
    // RFC 6265, 5.4: longer paths first; equal paths in the order they were set.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const Cookie* a, const Cookie* b) { return a->path.size() > b->path.size(); });
    std::string value;
    for (const Cookie* cookie : matching) {
        if (!value.empty()) {
            value += "; ";
        }
        value += cookie->name + '=' + cookie->value;
    }
    return value;
}

}  // namespace tamlo::http
