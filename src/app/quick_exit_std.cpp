/*
 * Thin wrappers over the C library's own at_quick_exit and quick_exit.
 */
#include "app/quick_exit.h"

#include <cstdlib>

namespace tamlo {

// at_quick_exit returns zero when the handler was registered.
bool AtQuickExit(void (*handler)()) { return std::at_quick_exit(handler) == 0; }

void QuickExit(int exitCode) { std::quick_exit(exitCode); }

}  // namespace tamlo
