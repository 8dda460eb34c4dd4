#pragma once

// The address the user typed, as the program holds it: code page 936 text.
// Every way an address comes in (a source box of any front end, the command
// line) reads it by this one rule.

#include <string_view>

#include "text/text.h"

namespace tamlo {

// Each character code page 936 has becomes its bytes there. Each character it
// lacks becomes what a browser puts in its place: its UTF-8 bytes
// percent-encoded (ñ -> "%C3%B1"), so the address still leads to the same
// page instead of holding '?'. A byte that begins no well-formed UTF-8
// character is percent-encoded on its own. The text ends at a zero character,
// as every Text does.
Text AddressFromUtf8(std::string_view utf8);

}  // namespace tamlo
