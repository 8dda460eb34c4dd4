/*
 * On POSIX systems, text bytes are written unchanged, the terminal test uses isatty, and standard
 * input is std::cin.
 */
#include "cli/console_text.h"

#include <unistd.h>

#include <iostream>

namespace tamlo {

void WriteText(std::FILE* stream, std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stream); }

bool IsInteractiveTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

std::istream& StandardInput() { return std::cin; }

}  // namespace tamlo
