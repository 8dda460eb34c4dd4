#include "app/quick_exit.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace tamlo {

namespace {

// As many as the C standard promises for at_quick_exit.
std::array<void (*)(), 32> g_handlers{};
std::atomic<int> g_count{0};

}  // namespace

bool AtQuickExit(void (*handler)())
{
    const int slot = g_count.fetch_add(1);
    if (slot >= static_cast<int>(g_handlers.size())) {
        g_count.fetch_sub(1);
        return false;
    }
    g_handlers[static_cast<std::size_t>(slot)] = handler;
    return true;
}

void QuickExit(int exitCode)
{
    for (int slot = g_count.load() - 1; slot >= 0; --slot) {
        g_handlers[static_cast<std::size_t>(slot)]();
    }
    // Ends the process at once: the C library's atexit list and the static
    // destructors are not run.
    std::_Exit(exitCode);
}

}  // namespace tamlo
