#pragma once

namespace tamlo {

// The window's ends for memory running out and for a missing HTTP client
// library or function: the message box with the error icon, the shutdown
// step, exit code -1. RunProgram installs them before anything else.
void InstallWindowFatalEnds();

// The whole program with its window: start, the event loop, shutdown.
// Returns the exit code.
int RunProgram(int argc, char** argv);

// The application around `run` (the window's start and its event loop):
// the QApplication with Qt's Chinese texts, and the fatal ends for whatever
// `run` throws, shown as message boxes while the application still exists,
// so that a start from the desktop menu, with no terminal, shows them too.
int RunInApplication(int argc, char** argv, int (*run)());

}  // namespace tamlo
