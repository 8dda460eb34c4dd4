#pragma once

// How a window program ends when it cannot go on, the same for both front
// ends: memory running out, a missing HTTP client, and whatever the window's
// start or its event loop throws each show the front end's fatal box (the
// error icon, the caption "错误"), then end with exit code -1.

#include "text/text.h"

namespace tamlo {

// `showFatal` shows a fatal text (code page 936) as that box, or writes it
// to standard error where no box can be shown.
using ShowFatalMessage = void (*)(const Text& message);

// Installs the out-of-memory and missing-client ends with that box.
void InstallWindowFatalEnds(ShowFatalMessage showFatal);

// Runs `run` (a window's start and its loop) and returns its exit code;
// what it throws ends the program as above: out of memory through the
// out-of-memory end, anything else as "无法载入启动窗口" and FatalExitCode.
int RunWithFatalEnds(int (*run)());

}  // namespace tamlo
