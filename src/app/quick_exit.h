#pragma once

// The program's quick end: only the handlers registered here run, then the
// process ends; no static destructor, no atexit handler, no stack unwinding.
// std::at_quick_exit and std::quick_exit where the C library has them
// (glibc); a list of our own where it does not (mingw-w64's msvcrt).

namespace tamlo {

// Registers a handler; false when there is no room. Handlers run in the
// reverse order of their registration.
bool AtQuickExit(void (*handler)());

[[noreturn]] void QuickExit(int exitCode);

}  // namespace tamlo
