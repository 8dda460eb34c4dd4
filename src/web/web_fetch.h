#pragma once

// One complete, blocking HTTP exchange. Only GET (empty method, or "GET" in
// any case) and POST are sent; any other method, or a host that cannot be
// reached (no such name, a name over 253 bytes, connection refused or timed
// out), gives FailureMarker() without sending anything. An exchange that
// fails later (no reply, a reply cut by a time-out or the window closing, a
// body over the limit, a certificate that fails after a redirect to
// https://) gives the empty body and a response block of 1,024 spaces. HTTP
// status codes are not examined. The by-reference arguments are optional:
// nullptr stands for a scratch variable that the caller never sees.

#include "text/text.h"

namespace tamlo {

// 255 zero bytes: what WebFetch returns when no request could be sent.
Bytes FailureMarker();

Bytes WebFetch(const Text& url, const Text& method = Text(), const Text& proxy = Text(), Text* requestHeaders = nullptr,
               const Text& postData = Text(), Text* responseHeaders = nullptr);

// WebFetch, then the body up to its first zero byte.
Text WebFetchText(const Text& url, const Text& method = Text(), const Text& proxy = Text(),
                  Text* requestHeaders = nullptr, const Text& postData = Text(), Text* responseHeaders = nullptr);

}  // namespace tamlo
