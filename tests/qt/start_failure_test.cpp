// A start that fails, as it would from the desktop menu with no terminal to
// read: the message box with the error icon is shown on the X display while
// the application still exists, then the program ends with -1. Run under
// Xvfb (xvfb-run); each case is a death test, since the program's end is
// the process's end.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include "qt/window_program.h"

namespace tamlo {
namespace {

const char* g_screenshotName = "";

// Once the fatal box is on the screen: a shot of the whole screen, a line on
// standard error with what the box shows, and a click on its button.
void WatchForTheBox()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->windowHandle() == nullptr || !box->windowHandle()->isExposed()) {
            return;
        }
        poll->stop();
        QDir().mkpath(QStringLiteral(TAMLO_SCREENSHOT_DIR));
        box->screen()->grabWindow(0).save(QStringLiteral(TAMLO_SCREENSHOT_DIR "/") +
                                          QString::fromUtf8(g_screenshotName));
        std::fprintf(stderr, "[%s|%s|%s|%d buttons|%s]\n",
                     box->icon() == QMessageBox::Critical ? "error icon" : "other",
                     box->windowTitle().toStdString().c_str(), box->text().toStdString().c_str(),
                     static_cast<int>(box->buttons().size()), QGuiApplication::platformName().toStdString().c_str());
        std::fflush(stderr);
        box->buttons().front()->click();
    });
    poll->start(20);
}

int StartThatThrows()
{
    WatchForTheBox();
    throw std::runtime_error("the window could not be built");
}

int StartThatRunsOutOfMemory()
{
    WatchForTheBox();
    throw std::bad_alloc();
}

int RunFailingStart(int (*start)(), const char* screenshotName)
{
    g_screenshotName = screenshotName;
    char name[] = "tamlo_shorturl";
    char* argv[] = {name, nullptr};
    return RunInApplication(1, argv, start);
}

TEST(StartFailureTest, ExceptionInTheStartShowsItsBoxOnTheDisplay)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run under xvfb-run";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunFailingStart(&StartThatThrows, "start_failure.png") & 0xFF),
                ::testing::ExitedWithCode(255), "\\[error icon\\|错误\\|无法载入启动窗口\\|1 buttons\\|xcb\\]\n");
}

TEST(StartFailureTest, MemoryRunningOutInTheStartShowsItsBoxOnTheDisplay)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display: run under xvfb-run";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunFailingStart(&StartThatRunsOutOfMemory, "start_out_of_memory.png") & 0xFF),
                ::testing::ExitedWithCode(255), "\\[error icon\\|错误\\|内存不足，程序将结束\\|1 buttons\\|xcb\\]\n");
}

}  // namespace
}  // namespace tamlo
