#pragma once

// The long address travels as the value of the "url" field: in the query of
// a GET request target or in a form body. Back ends decode such a value
// before they hand it over, so each byte their decoding would split, cut off
// or change goes out as %XX instead.

#include "text/text.h"

namespace tamlo {

// Bytes written as %XX (upper-case hex):
//   "%"            - "%XX" is decoded, so a typed "%" must arrive as itself
//   "&"            - ends the field; what follows becomes a field of its own
//   "+"            - read as a space
//   "#"            - starts a fragment, which never reaches the service
//   ";"            - ends the field under the older form rule, which back
//                    ends still follow (older Python releases, Perl's CGI)
//   space, control bytes (0x00-0x1F, 0x7F) - would end or break the request
//                    line; encoded in the body too, for one rule everywhere
// Every other byte goes out as it is: "=" and "?" (a value runs from the
// first "=" of its field, a query from the first "?" of the target), and the
// bytes of code page 936. No trail byte of a double-byte character is ever
// in this set (trail bytes are 0x40 or above, never 0x7F), so no character
// is split.
Text EncodeUrlValue(const Text& value);

}  // namespace tamlo
