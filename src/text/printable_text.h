#pragma once

// Text from outside (a service's reply, a record of the history file, a line
// a script gave) as the command line writes it to a terminal or into a
// tab-separated line: no byte of it may move the cursor, recolour the
// terminal, or add a column or a line that a script would then read.

#include <string>
#include <string_view>

namespace tamlo {

// `utf8` with each control character (C0, tab and line breaks included, DEL,
// and the C1 controls) written as \xHH, or \u00HH for a C1 control, and each
// byte that begins no well-formed UTF-8 character as \xHH. Everything else,
// Chinese included, stays as it is.
std::string PrintableText(std::string_view utf8);

}  // namespace tamlo
