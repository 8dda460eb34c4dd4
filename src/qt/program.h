#pragma once

namespace tamlo {

// The window's ends for memory running out and for a missing HTTP client
// library or function: the message box with the error icon, the shutdown
// step, exit code -1. RunProgram installs them before anything else.
void InstallWindowFatalEnds();

// The whole program with its window: start, the event loop, shutdown.
// Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace tamlo
