#pragma once

// What the program does when memory runs out (the policy is stated in
// out_of_memory.cpp, where it lives).

namespace tamlo {

// Sets the reserve aside and installs the new-handler. `tellUser` shows the
// fatal message, with the reserve freed; it runs only when the thread that
// ran out is the one that installed the policy (the user interface's thread).
void InstallOutOfMemoryPolicy(void (*tellUser)());

// Ends the program as the new-handler does: the message, the shutdown step,
// exit code -1. For a bad_alloc that reached the top of the program.
[[noreturn]] void EndOnOutOfMemory();

}  // namespace tamlo
