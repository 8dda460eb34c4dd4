// The out-of-memory end: the installed new-handler tells the user, runs the
// shutdown step and ends with exit code -1, without running static
// destructors or atexit handlers (the window and the application would
// still be alive on the stack).
#include "app/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "app/fatal_exit.h"
#include "app/program_documents.h"
#include "app/quick_exit.h"
#include "json/json_document.h"

namespace tamlo {
namespace {

std::string g_log;

class LoggingDocument : public JsonDocument {
public:
    void Destroy() override
    {
        g_log += "destroy;";
        JsonDocument::Destroy();
    }
};

struct StaticWitness {
    ~StaticWitness() { std::fputs("static destructor ran\n", stderr); }
};

// -1 as a parent sees it: Linux reports the low byte only, Windows all of it.
#ifdef _WIN32
constexpr int ReportedFatalExitCode = FatalExitCode;
#else
constexpr int ReportedFatalExitCode = FatalExitCode & 0xFF;
#endif

TEST(OutOfMemoryDeathTest, NewHandlerTellsTheUserRunsTheShutdownStepAndExitsMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static StaticWitness witness;
            std::atexit([] { std::fputs("atexit ran\n", stderr); });
            // Registered before the documents, so it runs after their shutdown step.
            AtQuickExit([] { std::fprintf(stderr, "[%s]\n", g_log.c_str()); });
            new ProgramDocuments([] { return std::make_unique<LoggingDocument>(); });  // alive, as under a window
            InstallOutOfMemoryPolicy([] {
                g_log += "told;";
                // The reserve is back: a message can be built.
                constexpr std::size_t messageBytes = std::size_t{64} * 1024;
                const std::string message(messageBytes, 'm');
                g_log += message.size() == messageBytes ? "built;" : "";
            });
            // As operator new calls it when the system refuses memory.
            std::new_handler handler = std::get_new_handler();
            ASSERT_NE(handler, nullptr);
            handler();
        },
        ::testing::ExitedWithCode(ReportedFatalExitCode), "\\[told;built;destroy;destroy;\\]\n$");
}

TEST(OutOfMemoryDeathTest, MessageThatFailsStillExitsMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AtQuickExit([] { std::fputs("quick exit\n", stderr); });
            InstallOutOfMemoryPolicy([] { throw std::bad_alloc(); });
            EndOnOutOfMemory();
        },
        ::testing::ExitedWithCode(ReportedFatalExitCode), "quick exit\n$");
}

}  // namespace
}  // namespace tamlo
