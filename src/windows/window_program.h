#pragma once

namespace tamlo {

// The whole program with its window: start, the message loop, shutdown.
// Returns the exit code.
int RunWindowProgram();

// The command line of the window program, started with arguments: it joins
// the console it was started from, if any, and prints there. The console
// does not wait for a window program; tamlo_shorturl.com is the command line
// that it waits for.
int RunCommandLineFromWindowProgram();

}  // namespace tamlo
