#include "app/window_fatal_ends.h"

#include <new>

#include "app/fatal_texts.h"
#include "app/missing_client.h"
#include "app/out_of_memory.h"

namespace tamlo {

namespace {

ShowFatalMessage g_showFatal = nullptr;

void ShowFatal(const char* message)
{
    if (g_showFatal != nullptr) {
        g_showFatal(message);
    }
}

void TellOutOfMemory() { ShowFatal(OutOfMemoryMessage); }

}  // namespace

void InstallWindowFatalEnds(ShowFatalMessage showFatal)
{
    g_showFatal = showFatal;
    InstallOutOfMemoryPolicy(&TellOutOfMemory);
    InstallMissingClientPolicy([](const Text& message) { ShowFatal(message.CStr()); });
}

int RunWithFatalEnds(int (*run)())
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        EndOnOutOfMemory();
    } catch (...) {
        ShowFatal(WindowFailureMessage);
    }
    return FatalExitCode;
}

}  // namespace tamlo
