#pragma once

// What the program passes on as a short address: to the terminal, the
// history, a --tsv line and a QR code. A reply reached over plain HTTP can
// come from anyone on the path, so what a routine pulled out of it is only
// taken for an address when it looks like one.

#include <optional>

#include "text/text.h"

namespace tamlo {

// The longest short address taken, in the bytes the program holds it in.
inline constexpr int ShortAddressMaxBytes = 2048;

enum class ShortAddressFault {
    NotHttp,          // no http:// or https:// (in any letter case) in front
    NoHost,           // nothing between "//" and the path, or only a user or port
    BlankOrControl,   // a byte up to 0x20, 0x7F, or a C1 control once decoded
    NotCodePageText,  // bytes that are no character of code page 936
    TooLong,          // over ShortAddressMaxBytes
};

// Nothing when `result` (code page 936, as the routines return it) is an
// absolute http or https address with a host and no blank or control
// character, of at most ShortAddressMaxBytes; else the first fault found.
std::optional<ShortAddressFault> FindShortAddressFault(const Text& result);

inline bool IsShortAddress(const Text& result) { return !FindShortAddressFault(result).has_value(); }

}  // namespace tamlo
