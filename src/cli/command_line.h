#pragma once

// tamlo_shorturl with arguments: shortening from scripts and terminals,
// without a window (and without a display). See UsageText().

#include "app/program_version.h"

#include <string>
#include <vector>

namespace tamlo {

inline constexpr int ExitAllShortened = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsageError = 2;

// More addresses than this on standard input earn a progress line.
inline constexpr int ProgressThreshold = 3;

// Runs the command line; returns the exit status.
int RunCommandLine(int argc, char** argv);
// The same with the arguments (the program's name first) as UTF-8, as the
// Windows program reads them (windows/command_line_arguments.h).
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace tamlo
