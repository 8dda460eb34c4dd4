#pragma once

// What the user typed must not be able to end the request line or a header
// line early. These turn such bytes into %XX and leave every other byte as it
// is (GBK bytes, &, #, +, % included).

#include <string>
#include <string_view>

namespace tamlo::http {

// For the request target: control bytes (0x00-0x1F, 0x7F) and spaces.
std::string WireSafeRequestTarget(std::string_view target);
// For a header value: control bytes (0x00-0x1F, 0x7F); spaces are harmless.
std::string WireSafeHeaderValue(std::string_view value);

}  // namespace tamlo::http
