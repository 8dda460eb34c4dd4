#pragma once

// Text that comes out of the script engine into code page 936.

#include <string_view>

#include "text/text.h"

namespace tamlo {

// The engine's strings are CESU-8 (a character above U+FFFF is a pair of
// encoded surrogates), may hold lone surrogates and Duktape's extended
// forms. A pair becomes its one character; anything else malformed, and
// every character code page 936 lacks, becomes '?'. The text ends at the
// first zero character, as every Text does.
Text EngineTextToGbk(std::string_view engineText);

}  // namespace tamlo
