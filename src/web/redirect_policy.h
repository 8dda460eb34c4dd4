#pragma once

// Which hop of one exchange carries what. The rules of following redirects,
// apart from the transfer that carries them out: which replies are followed
// and how many times, when a hop repeats the caller's method and body, which
// of the caller's header lines go to which hop (credentials stay with the
// first origin, body headers go only with a body), and which cookies go
// along (those given, and those earlier hops of the same exchange set).

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "web/cookie_jar.h"

namespace tamlo::http {

struct Origin {
    std::string scheme;  // lower case
    std::string host;
    std::string port;  // the number, the scheme's default included

    bool SameAs(const Origin& other) const;
};

class RedirectPolicy {
public:
    static constexpr int MaxRedirects = 10;

    // The first hop goes to `first` with the caller's header lines and the
    // cookies given.
    RedirectPolicy(std::vector<std::string> callerLines, std::vector<Cookie> cookies, Origin first);

    // A reply with this status (and a Location) is followed: 301, 302, 303,
    // 307, 308, as long as fewer than MaxRedirects were followed.
    bool Follows(long status, bool hasLocation) const;
    // Only to http and https.
    static bool IsFollowableUrl(std::string_view url);

    // The current hop's reply (from host `setterHost`, status `status`, the
    // values of its Set-Cookie lines) is followed to `next`.
    void Followed(long status, std::string_view setterHost, const std::vector<std::string>& setCookieLines,
                  const Origin& next, std::time_t now);

    int Hops() const { return hops_; }
    // The hop repeats the caller's method and body: the first hop, and every
    // hop reached through 307 and 308 only. Otherwise it is a GET.
    bool RepeatsRequest() const { return repeatsRequest_; }
    // The caller's header lines this hop sends.
    std::vector<std::string> HeaderLines() const;
    // The Cookie header value for this hop at host and path; "" when none,
    // and always "" when the caller's own Cookie line goes to this hop.
    std::string CookieHeader(std::string_view host, std::string_view path, bool secureChannel, std::time_t now) const;

private:
    std::vector<std::string> callerLines_;
    // Those given, changed by what the redirects of this exchange set: for
    // its later hops only, never the store.
    std::vector<Cookie> cookies_;
    Origin first_;
    int hops_ = 0;
    bool repeatsRequest_ = true;
    bool leftFirstOrigin_ = false;
};

}  // namespace tamlo::http
