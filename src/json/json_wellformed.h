#pragma once

// The gate in front of the script engine. The stored JSON text is pasted
// unquoted into a script, so a text must pass here before it runs: exactly
// one JSON text by the grammar of RFC 8259, read character by character the
// way the engine will get it (code page 936 converted to UTF-8), and nothing
// else. Four further refusals keep the engine's reading equal to the
// grammar's:
//  - a byte sequence that is no character of code page 936 (a lead byte
//    before a quote or a backslash, a lone lead byte, an unassigned pair,
//    0xFF): the converter would turn it into U+FFFD, so the text would not
//    come back the same, and the bytes around it could read differently;
//  - U+2028 or U+2029 inside a string: valid JSON, but they end a string
//    literal of the script language (code page 936 has neither; the check
//    stays in case the table ever does);
//  - nesting deeper than kMaxJsonNesting;
//  - a number whose exponent is past kMaxJsonExponent, which the engine's
//    number reader refuses.

#include "json/document_limits.h"
#include "text/text.h"

namespace tamlo {

bool IsWellFormedJson(const Text& gbk);

}  // namespace tamlo
