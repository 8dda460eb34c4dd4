#pragma once

// The end for an HTTP client library, or one of its functions, that cannot
// be found at the first exchange that needs it: the user is told which file
// and which function, the shutdown step runs and the program ends with exit
// code -1, as for the other fatal errors.

#include "text/text.h"

namespace tamlo {

// "无法从 <file> 载入 <function>，程序将结束" in code page 936.
Text MissingClientMessage(const char* libraryFile, const char* function);

// From now on a missing client calls `tellUser` with the message (on the
// thread of the exchange, which is the GUI thread in the window), then ends
// the program through QuickExit (quick_exit.h), whose handler is the shutdown step.
void InstallMissingClientPolicy(void (*tellUser)(const Text& message));

}  // namespace tamlo
