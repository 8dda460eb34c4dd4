#pragma once

// The program's arguments as UTF-8, read as UTF-16 (GetCommandLineW and
// CommandLineToArgvW): argv in the ANSI code page loses every character that
// page lacks, and on a Western system that is every Chinese one.

#include <string>
#include <vector>

namespace tamlo {

// The program's name first, as argv has it. Empty when Windows refuses.
std::vector<std::string> CommandLineArguments();

// The same rule for any command line (a test gives its own).
std::vector<std::string> SplitCommandLine(const wchar_t* commandLine);

}  // namespace tamlo
