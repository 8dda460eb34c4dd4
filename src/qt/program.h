#pragma once

namespace tamlo {

// The whole program with its window: start, the event loop, shutdown.
// Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace tamlo
