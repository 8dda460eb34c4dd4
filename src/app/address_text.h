#pragma once

// An address typed outside the window (a terminal, a script) as the box text
// the window would make of it.

#include <string_view>

#include "text/text.h"

namespace tamlo {

// UTF-8 to code page 936; a character the code page lacks (and a byte that
// is not UTF-8) goes out as its UTF-8 bytes percent-encoded.
Text AddressFromUtf8(std::string_view utf8);

}  // namespace tamlo
