#pragma once

// One complete, blocking HTTP exchange. Only GET (empty method, or "GET" in
// any case) and POST are sent; any other method, or a request that cannot be
// opened, gives FailureMarker() without sending anything. HTTP status codes
// are not examined. The by-reference arguments are optional: nullptr stands
// for a scratch variable that the caller never sees.

#include "text/text.h"

namespace tamlo {

// 255 zero bytes: what WebFetch returns when no request could be sent.
Bytes FailureMarker();

Bytes WebFetch(const Text& url, const Text& method = Text(), const Text& proxy = Text(),
               Text* requestHeaders = nullptr, const Text& postData = Text(),
               Text* responseHeaders = nullptr);

// WebFetch, then the body up to its first zero byte.
Text WebFetchText(const Text& url, const Text& method = Text(), const Text& proxy = Text(),
                  Text* requestHeaders = nullptr, const Text& postData = Text(),
                  Text* responseHeaders = nullptr);

}  // namespace tamlo
