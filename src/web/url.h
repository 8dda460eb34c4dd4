#pragma once

// Splitting a URL by plain text search, the way the exchange needs it: the
// host to connect to, the port and the object path. No URL grammar applies.

#include "text/text.h"

namespace tamlo {

// The host part, lower-cased; keeps ":port" behind it only with keepPort.
Text UrlHost(const Text& url, bool keepPort = false);
// The number behind the first ":" of the host part; 80 when there is none.
int UrlPort(const Text& url);
// From the first "/" after the host to the end; "/" when there is none.
Text UrlPath(const Text& url);

}  // namespace tamlo
