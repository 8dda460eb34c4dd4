#include "web/cookie_jar.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>

#include "text/ascii.h"
#include "text/text.h"
#include "text/text_operations.h"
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
    return !host.empty() && std::all_of(host.begin(), host.end(),
                                        [](char c) { return IsAsciiDigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// RFC 6265, 5.3 step 6, for the last Domain attribute (already without its
// one leading dot, lower-cased): judged against the host that set the cookie.
// A domain without an inner dot stands for a public suffix and is refused.
bool ApplyDomain(std::string_view host, std::string_view domain, Cookie& cookie)
{
    if (domain.empty()) {
        return true;  // no usable domain: the cookie stays with its host
    }
    if (IsIpAddress(host)) {
        return domain == host;  // an address covers only itself
    }
    if (domain.starts_with('.') || domain.find("..") != std::string_view::npos) {
        return false;  // an empty label: no site has such a name
    }
    const bool parentDomain = domain.find('.') != std::string_view::npos && host.ends_with("." + std::string(domain));
    if (domain != host && !parentDomain) {
        return false;
    }
    cookie.domain = std::string(domain);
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
    return (includeSubdomains ? "." : "") + domain + '\t' + (includeSubdomains ? "TRUE" : "FALSE") + '\t' + path +
           '\t' + (secure ? "TRUE" : "FALSE") + '\t' + std::to_string(expires) + '\t' + name + '\t' + value;
}

CookieLineParts SplitCookieLine(std::string_view line)
{
    const Text text(line);
    const int equals = FindText(text, Text("="));
    // No "=" found: no name, and the whole line as the data.
    return {TextLeft(text, equals - 1).Str(), TextRight(text, TextLength(text) - equals).Str()};
}

std::optional<Cookie> ReadCookie(std::string_view host, std::string_view name, std::string_view data, std::time_t now)
{
    // A cookie handed over without a name is its data read as a whole cookie
    // line, split at its first "=" byte: a name whose double-byte search
    // swallowed the "=" comes back byte for byte as the server set it. A
    // name holding "=" or ";" is the same split gone past the first "=" (to a
    // later one, or into an attribute): the line is put together again and
    // read the same way.
    std::string wholeLine;
    if (TrimBlanks(name).empty()) {
        wholeLine = std::string(data);
    } else if (name.find_first_of("=;") != std::string_view::npos) {
        wholeLine = std::string(name) + '=' + std::string(data);
    }
    if (!wholeLine.empty() || TrimBlanks(name).empty()) {
        const std::string_view line = wholeLine;
        const std::size_t equals = line.substr(0, line.find(';')).find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        name = line.substr(0, equals);
        data = line.substr(equals + 1);
    }
    Cookie cookie;
    cookie.domain = LowerAscii(host);
    cookie.name = std::string(TrimBlanks(name));
    if (cookie.domain.empty() || HasControlByte(cookie.domain) || cookie.domain.find(' ') != std::string::npos ||
        cookie.name.empty() || HasControlByte(cookie.name) || cookie.name.find(';') != std::string::npos) {
        return std::nullopt;
    }
    cookie.path = "/";

    // RFC 6265, 5.2: the blanks around each name and value go; a control byte
    // left inside any of them (a tab included, which the cookie file line
    // uses as its separator) refuses the whole cookie.
    std::optional<std::string> lastDomain;
    bool haveMaxAge = false;
    std::size_t start = 0;
    for (bool first = true; start <= data.size(); first = false) {
        const std::size_t end = std::min(data.find(';', start), data.size());
        const std::string_view field = TrimBlanks(data.substr(start, end - start));
        start = end + 1;
        if (first) {
            if (HasControlByte(field)) {
                return std::nullopt;
            }
            cookie.value = std::string(field);
            continue;
        }
        const std::size_t equals = field.find('=');
        const std::string_view attributeText = TrimBlanks(field.substr(0, equals));
        const std::string_view argument =
            equals == std::string_view::npos ? std::string_view() : TrimBlanks(field.substr(equals + 1));
        if (HasControlByte(attributeText) || HasControlByte(argument)) {
            return std::nullopt;
        }
        const std::string attribute = LowerAscii(attributeText);
        if (attribute == "domain") {
            // 5.2.3: an empty value is no Domain attribute; one leading dot goes.
            if (!argument.empty()) {
                lastDomain = LowerAscii(argument.starts_with('.') ? argument.substr(1) : argument);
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
            const std::time_t when = curl.getdate(date.c_str(), nullptr);
            if (when != -1) {
                cookie.expires = when <= 0 ? 1 : static_cast<long long>(when);
            }
        } else if (attribute == "secure") {
            cookie.secure = true;
        }
    }
    // 5.3 step 4: of several Domain attributes the last one counts.
    const std::string setterHost = cookie.domain;
    if (lastDomain && !ApplyDomain(setterHost, *lastDomain, cookie)) {
        return std::nullopt;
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
    const UrlHandle parsed(curl.url());
    const std::string urlText(url);
    if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, urlText.c_str(), 0) != CURLUE_OK) {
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

std::string CookieHeaderValue(const std::vector<Cookie>& cookies, std::string_view host, std::string_view path,
                              std::time_t now, bool secureChannel)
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
