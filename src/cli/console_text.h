#pragma once

// The command line's own input and output, where the systems differ. All
// text is UTF-8 inside the program.

#include <cstdio>
#include <istream>
#include <string_view>

namespace tamlo {

// Writes UTF-8 text to standard output or standard error. Linux: the bytes as
// they are. Windows: on a console through WriteConsoleW as UTF-16 (the
// console would read bytes in its own code page); into a file or pipe the
// UTF-8 bytes as they are, line ends included (no CR added).
void WriteText(std::FILE* stream, std::string_view utf8);

// Whether the stream is an interactive terminal (a console on Windows),
// where a progress line may be drawn with "\r" and "\x1b[K". On a Windows
// console this also switches the console's handling of that sequence on.
bool IsInteractiveTerminal(std::FILE* stream);

// Standard input as UTF-8. On a Windows console what is typed is read as
// UTF-16 (ReadConsoleW); everywhere else the bytes as they come.
std::istream& StandardInput();

}  // namespace tamlo
