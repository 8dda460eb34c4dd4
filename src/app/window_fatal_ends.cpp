/*
 * Sends each fatal end to one front-end box, held in a global pointer. Installing sets that
 * pointer and registers the out-of-memory and missing-client policies, which show through it.
 * RunWithFatalEnds turns whatever the window's run throws into one of those ends.
 */
#include "app/window_fatal_ends.h"

#include <new>

#include "app/fatal_exit.h"
#include "app/missing_client.h"
#include "app/out_of_memory.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

// Null until InstallWindowFatalEnds, and ShowFatal then shows nothing.
ShowFatalMessage g_showFatal = nullptr;

void ShowFatal(const Text& message)
{
    if (g_showFatal != nullptr) {
        g_showFatal(message);
    }
}

void TellOutOfMemory() { ShowFatal(GbkText(UserText::OutOfMemory)); }

}  // namespace

void InstallWindowFatalEnds(ShowFatalMessage showFatal)
{
    g_showFatal = showFatal;
    InstallOutOfMemoryPolicy(&TellOutOfMemory);
    // Goes through ShowFatal, so the pointer is read when the message is shown.
    InstallMissingClientPolicy([](const Text& message) { ShowFatal(message); });
}

int RunWithFatalEnds(int (*run)())
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Caught before the catch-all, so running out of memory takes its own end and not the
        // window-failure box.
        EndOnOutOfMemory();
    } catch (...) {
        ShowFatal(GbkText(UserText::WindowFailure));
    }
    // Reached only after a catch block.
    return FatalExitCode;
}

}  // namespace tamlo
