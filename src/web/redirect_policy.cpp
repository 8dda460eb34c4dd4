#include "web/redirect_policy.h"

#include <utility>

#include "text/ascii.h"
#include "web/reply_head.h"

namespace tamlo::http {

namespace {

bool IsRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool IsCredential(const HeadLine& field)
{
    return IsHeaderNamed(field, "cookie") || IsHeaderNamed(field, "authorization");
}

}  // namespace

bool Origin::SameAs(const Origin& other) const
{
    return scheme == other.scheme && EqualsNoCase(host, other.host) && port == other.port;
}

RedirectPolicy::RedirectPolicy(std::vector<std::string> callerLines, std::vector<Cookie> cookies, Origin first)
    : callerLines_(std::move(callerLines)), cookies_(std::move(cookies)), first_(std::move(first))
{
}

bool RedirectPolicy::Follows(long status, bool hasLocation) const
{
    return IsRedirectStatus(status) && hasLocation && hops_ < MaxRedirects;
}

bool RedirectPolicy::IsFollowableUrl(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

void RedirectPolicy::Followed(long status, std::string_view setterHost, const std::vector<std::string>& setCookieLines,
                              const Origin& next, std::time_t now)
{
    ++hops_;
    // A 307 or 308 repeats the request it answers; the other redirects
    // continue with a GET, and so does every hop after one of them.
    repeatsRequest_ = repeatsRequest_ && (status == 307 || status == 308);
    leftFirstOrigin_ = leftFirstOrigin_ || !next.SameAs(first_);
    // Read as the store reads a reply's cookie lines.
    for (const std::string& line : setCookieLines) {
        const CookieLineParts parts = SplitCookieLine(line);
        if (std::optional<Cookie> cookie = ReadCookie(setterHost, parts.name, parts.data, now)) {
            PutCookie(cookies_, std::move(*cookie), now);  // an expired one deletes, for this exchange
        }
    }
}

std::vector<std::string> RedirectPolicy::HeaderLines() const
{
    std::vector<std::string> lines;
    for (const std::string& line : callerLines_) {
        const HeadLine field = ReadHeadLine(line);
        const bool bodyHeader = IsHeaderNamed(field, "content-length") || IsHeaderNamed(field, "content-type");
        // Credentials are for the host the caller named, never another.
        if ((bodyHeader && !repeatsRequest_) || (IsCredential(field) && leftFirstOrigin_)) {
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

std::string RedirectPolicy::CookieHeader(std::string_view host, std::string_view path, bool secureChannel,
                                         std::time_t now) const
{
    for (const std::string& line : HeaderLines()) {
        if (IsHeaderNamed(ReadHeadLine(line), "cookie")) {
            return {};  // the caller's own Cookie line goes instead
        }
    }
    return CookieHeaderValue(cookies_, host, path, now, secureChannel);
}

}  // namespace tamlo::http
