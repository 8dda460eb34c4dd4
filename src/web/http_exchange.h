#pragma once

// One HTTP exchange as a value in, a value out: Exchange() takes everything a
// request is (method, where to, header lines, a view of the body, proxy,
// cookies, limits) and gives back how it ended, the final reply's head and
// body, and every cookie line set on the way. It follows redirects as
// RedirectPolicy rules, calls ProcessPendingEvents during every wait and never
// throws. The rules of the program's own exchange (default headers, the
// 1,024-byte header block, the failure marker, storing cookies) are
// WebFetch's, not this layer's.

#include <string>
#include <string_view>
#include <vector>

#include "web/cookie_jar.h"
#include "web/http_settings.h"

namespace tamlo::http {

struct ExchangeRequest {
    // Goes into the request line as written; "POST", "PUT", "PATCH" and
    // "DELETE" in any case send the body, anything else is sent like a GET.
    std::string method;
    // The first hop over https (certificates checked as on every hop), else http.
    bool secure = false;
    std::string host;  // a host name or address, nothing else
    int port = 80;     // 0 means the scheme's own
    // The request target ("/path?query"), sent byte for byte except that
    // control bytes and spaces go out as %XX.
    std::string target;
    // Header lines without line ends, sent after libcurl's own (Host,
    // User-Agent). Content-Length and Content-Type lines go only with a body.
    std::vector<std::string> headerLines;
    // The caller's bytes, not a copy: they must outlive the call. A body of
    // many megabytes is never copied before the first pump call.
    std::string_view body;
    std::string userAgent;
    // "host[:port]" of an HTTP proxy (port 80 when none); empty: direct.
    std::string proxy;
    // Sent to every hop they match (host, path, expiry; secure ones only over
    // HTTPS), unless the header lines hold a Cookie line of their own.
    std::vector<Cookie> cookies;
    ExchangeSettings settings;
};

enum class ExchangeEnd {
    Completed,
    // The first hop's name did not resolve, or the connection was refused or
    // timed out: nothing was sent.
    HostUnreachable,
    // Anything else: no reply, a cut reply, a clock ran out, a body over the
    // limit, a certificate that failed, the window closed meanwhile.
    Failed,
};

struct SetCookieLine {
    std::string host;  // the host of the reply that set it
    std::string line;  // what followed "Set-Cookie:", leading blanks removed
};

struct ExchangeReply {
    ExchangeEnd end = ExchangeEnd::Failed;
    // The final reply's status line and header lines, CR LF each, without
    // the empty line that closes the head. Empty unless Completed.
    std::string rawHeaders;
    // Empty unless Completed.
    std::string body;
    // Where the final reply came from, after redirects; empty unless Completed.
    std::string finalUrl;
    // Every Set-Cookie line of every reply of the exchange, in order.
    std::vector<SetCookieLine> cookies;
};

ExchangeReply Exchange(const ExchangeRequest& request);

}  // namespace tamlo::http
