#pragma once

// The gate in front of the script engine: the stored JSON text is pasted
// unquoted into a script, so only one well-formed JSON text (RFC 8259) may
// pass. The check reads exactly the characters that the engine will get.

#include <string_view>

#include "text/text.h"

namespace tamlo {

// Deeper nesting counts as not well-formed; it keeps the engine's compiler
// well inside its own recursion limit.
inline constexpr int kMaxJsonNesting = 512;

// One JSON value with optional white space around it, in valid UTF-8.
// U+2028 and U+2029 inside a string are refused: they are valid JSON but
// end a string literal of the script language.
bool IsWellFormedJsonUtf8(std::string_view utf8);

// The GBK text converted strictly to UTF-8 (StrictGbkToUtf8), then checked.
bool IsWellFormedJson(const Text& gbk);

}  // namespace tamlo
