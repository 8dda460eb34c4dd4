#pragma once

// tamlo_shorturl with arguments: shortening from scripts and terminals,
// without a window (and without a display). See UsageText().

#include "app/program_version.h"

namespace tamlo {

inline constexpr int ExitAllShortened = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsageError = 2;

// More addresses than this on standard input earn a progress line.
inline constexpr int ProgressThreshold = 3;

// Runs the command line; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace tamlo
