#include "app/out_of_memory.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

#include "app/fatal_exit.h"
#include "app/quick_exit.h"

// The out-of-memory policy, the same wherever memory runs out:
// - At start a reserve block is set aside. The new-handler frees it first, so
//   that the message box (a dialog, its text, its event loop) has memory to
//   be built from, and removes itself, so that a second failure throws
//   instead of coming back here.
// - The box is shown only on the user interface's thread; any failure while showing it
//   (bad_alloc or anything else) is swallowed: the program ends regardless.
// - The program then ends with QuickExit(FatalExitCode) (quick_exit.h). It runs
//   only the AtQuickExit handlers, and the one registered is the shutdown
//   step (ProgramDocuments registers it), so BaiduReply and BailuReply are
//   destroyed exactly once. No static destructor runs and no stack unwinds:
//   the window, the application object and whatever command was running stay
//   untouched, and no code of theirs runs again, so destroying the documents
//   they refer to is safe here; std::exit would have run static destructors
//   under the live window instead.
// - Only one thread ends the program; another that runs out meanwhile waits
//   for it.
//
// Code below the application (the web and JSON layers) knows nothing of this:
// where no new-handler is installed, as in tests, a failed allocation throws
// std::bad_alloc, which each operation turns into its ordinary failure
// result, and no exception crosses a C library's frames.

namespace tamlo {

namespace {

// Enough for a message box and its nested event loop.
constexpr std::size_t kReserveBytes = std::size_t{512} * 1024;

char* g_reserve = nullptr;
void (*g_tellUser)() = nullptr;
std::atomic_flag g_ending = ATOMIC_FLAG_INIT;

std::thread::id g_userThread;

bool OnUserThread() { return std::this_thread::get_id() == g_userThread; }

[[noreturn]] void OnNewFailed() { EndOnOutOfMemory(); }

}  // namespace

void InstallOutOfMemoryPolicy(void (*tellUser)())
{
    g_tellUser = tellUser;
    g_userThread = std::this_thread::get_id();
    if (g_reserve == nullptr) {
        g_reserve = new (std::nothrow) char[kReserveBytes];
    }
    std::set_new_handler(&OnNewFailed);
}

void EndOnOutOfMemory()
{
    if (g_ending.test_and_set()) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));  // the first thread ends the process
        }
    }
    std::set_new_handler(nullptr);
    delete[] g_reserve;
    g_reserve = nullptr;
    try {
        if (g_tellUser != nullptr && OnUserThread()) {
            g_tellUser();
        } else {
            std::fputs("tamlo_shorturl: out of memory\n", stderr);
        }
    } catch (...) {
        // Not even the box could be shown: end all the same.
    }
    QuickExit(FatalExitCode);
}

}  // namespace tamlo
