// A missing HTTP client library or function, met at the first exchange:
// the window shows the fatal message with the error icon, the shutdown step
// runs and the program ends with -1; the command line prints the same text
// on standard error and ends with -1 (255). CTest runs this twice: with a
// stand-in libcurl.so.4 that lacks curl_url on LD_LIBRARY_PATH, and where no
// libcurl.so.4 can be found at all; TAMLO_MISSING_FUNCTION names the
// function each case must report (the first one bound is curl_global_init).
#include <unistd.h>
#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/child_process.h"
#include "app/fatal_exit.h"
#include "app/program_documents.h"
#include "json/json_document.h"
#include "message_box_watcher.h"
#include "qt/main_window.h"
#include "qt/program_composition.h"
#include "qt/window_program.h"

namespace tamlo {
namespace {

std::string MissingFunction()
{
    const char* name = std::getenv("TAMLO_MISSING_FUNCTION");
    return name != nullptr ? name : "";
}

std::string ExpectedMessage() { return "无法从 libcurl.so.4 载入 " + MissingFunction() + "，程序将结束"; }

class MissingClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(MissingFunction().empty()) << "TAMLO_MISSING_FUNCTION must name the function to expect";
    }
};

TEST_F(MissingClientTest, CommandLinePrintsTheMessageAndExitsMinusOne)
{
    testing::ChildOptions options;
    options.arguments = {"--no-history", "-s", "baidu", "http://example.com/a"};
    const testing::ChildResult result = testing::RunChild(TAMLO_PROGRAM, options);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.err, "tamlo_shorturl: " + ExpectedMessage() + "\n");
    EXPECT_EQ(result.out, "");
}

TEST_F(MissingClientTest, WindowStartsWithoutTheClient)
{
    // The start needs no HTTP client: the window is up and waiting.
    testing::ChildOptions options;
    options.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    testing::ChildProcess window(TAMLO_PROGRAM, options);
    ::usleep(1500 * 1000);
    window.Kill(SIGTERM);
    const testing::ChildResult result = window.Finish();
    EXPECT_EQ(result.exitCode, -1) << "the window ended by itself: " << result.err;
}

std::string g_log;
std::unique_ptr<testing::MessageBoxWatcher> g_watcher;

class LoggingDocument : public JsonDocument {
public:
    void Destroy() override
    {
        g_log += "destroy;";
        JsonDocument::Destroy();
    }
};

void ReportWhatTheUserSaw()
{
    const testing::ObservedMessage& seen = g_watcher->Observed();
    std::fprintf(stderr, "[%s|%s|%s|%s]\n", seen.icon == QMessageBox::Critical ? "error icon" : "other icon",
                 seen.title.toStdString().c_str(), seen.text.toStdString().c_str(), g_log.c_str());
}

TEST_F(MissingClientTest, WindowShowsTheMessageRunsTheShutdownStepAndExitsMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered first, so it runs after the shutdown step.
            std::at_quick_exit(&ReportWhatTheUserSaw);
            ProgramComposition program(std::nullopt);
            // The documents the shutdown step must destroy, logged.
            new ProgramDocuments([] { return std::make_unique<LoggingDocument>(); });
            InstallWindowFatalEnds();
            program.Window().show();
            g_watcher = std::make_unique<testing::MessageBoxWatcher>();
            program.Window().findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))->setText("http://example.com/a");
            program.Window().findChild<QPushButton*>(QString::fromUtf8("按钮1"))->click();
            std::fputs("the click came back\n", stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(FatalExitCode & 0xFF),
        "\\[error icon\\|错误\\|" + ExpectedMessage() + "\\|destroy;destroy;\\]\n$");
}

}  // namespace
}  // namespace tamlo
