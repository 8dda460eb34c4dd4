// Start, nesting and end: the event pump that the exchange calls, commands
// that run inside it, and the documents' shutdown step.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/program_documents.h"
#include "json/json_document.h"
#include "qt/box_text.h"
#include "qt/event_pump.h"
#include "qt/main_window.h"
#include "web/pending_events.h"

namespace tamlo {
namespace {

// Looks the edit box up by object name, the Chinese prefix plus the number, for example 1 for the
// address box; findChild returns null when no such child exists.
QLineEdit* Box(MainWindow& window, int number)
{
    return window.findChild<QLineEdit*>(QString::fromUtf8("编辑框") + QString::number(number));
}

QPushButton* Button(MainWindow& window, int number)
{
    return window.findChild<QPushButton*>(QString::fromUtf8("按钮") + QString::number(number));
}

// The pump member is built before and destroyed after each test body, so every
// ProcessPendingEvents call in these tests goes through what it installs.
class ProgramTest : public ::testing::Test {
protected:
    QtEventPumpInstallation pump;
};

// Two calls are posted to qApp; one pump call must run both in posting order, and a second call
// with nothing queued must neither block nor run them again.
TEST_F(ProgramTest, PumpHandlesWhatIsWaitingAndReturnsWhenNothingIs)
{
    std::vector<int> handled;
    QMetaObject::invokeMethod(
        qApp, [&handled] { handled.push_back(1); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp, [&handled] { handled.push_back(2); }, Qt::QueuedConnection);
    ProcessPendingEvents();
    EXPECT_EQ(handled, (std::vector<int>{1, 2}));
    ProcessPendingEvents();  // nothing waiting: returns at once
    EXPECT_EQ(handled.size(), 2U);
}

TEST_F(ProgramTest, NoPumpInstalledLeavesEventsWaiting)
{
    bool handled = false;
    {
        // An empty pump is installed inside the block, so the test expects the posted lambda to
        // stay in Qt's queue rather than run.
        InstallPendingEventsPump({});
        QMetaObject::invokeMethod(
            qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
        ProcessPendingEvents();
        EXPECT_FALSE(handled);
    }
    // Plain Qt processing still delivers the call, which shows it was left waiting, not dropped.
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
}

// A routine shaped like the exchange: it lets the window handle its events
// while it "waits", then answers.
ServiceRoutine WaitingRoutine(std::vector<std::string>& log, const std::string& name,
                              std::function<void()> duringWait = {})
{
    // log is captured by reference and must outlive every call. duringWait runs before the pump,
    // so anything it posts is handled inside this routine's wait, and the second pump call catches
    // work posted while the first one ran.
    return [&log, name, duringWait = std::move(duringWait)](const Text& longUrl) {
        log.push_back(name + " starts with " + longUrl.Str());
        if (duringWait) {
            duringWait();
        }
        ProcessPendingEvents();
        ProcessPendingEvents();
        log.push_back(name + " ends");
        return Text(name + " result for " + longUrl.Str());
    };
}

// Trace: the click starts tamlo with "first", and its duringWait posts one click that sets
// "second" and re-enters the routine from inside the pump. The nested call ends first, so box 2
// gets the second result and then the first, which stays.
TEST_F(ProgramTest, ClickOnTheSamePageDuringARequestRunsNestedAndTheFirstResultStays)
{
    std::vector<std::string> log;
    MainWindow* windowPointer = nullptr;
    bool nestedClickQueued = false;
    // The nested routine calls duringWait too; without this flag each nested run would post yet
    // another click.
    auto queueSecondClick = [&] {
        if (nestedClickQueued) {
            return;
        }
        nestedClickQueued = true;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                Box(*windowPointer, 1)->setText(QStringLiteral("second"));
                QTest::mouseClick(Button(*windowPointer, 1), Qt::LeftButton);
            },
            Qt::QueuedConnection);
    };
    MainWindow window(
        {WaitingRoutine(log, "tamlo", queueSecondClick), WaitingRoutine(log, "baidu"), WaitingRoutine(log, "bailu")});
    windowPointer = &window;
    window.show();
    QStringList shown;
    // Records every write to the result box, so the order of the two results is checked and not
    // just the final text.
    QObject::connect(Box(window, 2), &QLineEdit::textChanged, [&shown](const QString& text) { shown << text; });

    Box(window, 1)->setText(QStringLiteral("first"));
    QTest::mouseClick(Button(window, 1), Qt::LeftButton);

    EXPECT_EQ(log, (std::vector<std::string>{"tamlo starts with first", "tamlo starts with second", "tamlo ends",
                                             "tamlo ends"}));
    EXPECT_EQ(shown, (QStringList{"tamlo result for second", "tamlo result for first"}));
}

// While tamlo waits, the posted call switches to the second tab and presses its button. Baidu's
// result for "b" lands in box 4 before tamlo returns and fills box 2, and the tab stays on index
// 1.
TEST_F(ProgramTest, ClickOnAnotherPageDuringARequestFillsThatPageFirst)
{
    std::vector<std::string> log;
    MainWindow* windowPointer = nullptr;
    auto queueOtherClick = [&] {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                windowPointer->Tabs().setCurrentIndex(1);
                QTest::mouseClick(Button(*windowPointer, 2), Qt::LeftButton);
            },
            Qt::QueuedConnection);
    };
    MainWindow window(
        {WaitingRoutine(log, "tamlo", queueOtherClick), WaitingRoutine(log, "baidu"), WaitingRoutine(log, "bailu")});
    windowPointer = &window;
    window.show();
    std::vector<std::string> writes;
    for (int number : {2, 4}) {
        QObject::connect(Box(window, number), &QLineEdit::textChanged, [&writes, number](const QString& text) {
            writes.push_back(std::to_string(number) + ": " + text.toStdString());
        });
    }
    Box(window, 1)->setText(QStringLiteral("a"));
    Box(window, 3)->setText(QStringLiteral("b"));
    QTest::mouseClick(Button(window, 1), Qt::LeftButton);

    EXPECT_EQ(writes, (std::vector<std::string>{"4: baidu result for b", "2: tamlo result for a"}));
    EXPECT_EQ(window.Tabs().currentIndex(), 1);
}

// Escape is posted while the routine pumps. The window must already be hidden when the pumps
// return, and the quit must survive, so exec returns 0 instead of hanging.
TEST_F(ProgramTest, WindowClosedDuringARequestStillEndsTheMainLoop)
{
    std::vector<std::string> log;
    MainWindow* windowPointer = nullptr;
    bool visibleAfterWait = true;
    ServiceRoutine closingRoutine = [&](const Text&) {
        QMetaObject::invokeMethod(
            qApp, [&] { QTest::keyClick(windowPointer, Qt::Key_Escape); }, Qt::QueuedConnection);
        ProcessPendingEvents();
        ProcessPendingEvents();  // the quit must not be lost in here
        visibleAfterWait = windowPointer->isVisible();
        return Text("late result");
    };
    MainWindow window({closingRoutine, WaitingRoutine(log, "baidu"), WaitingRoutine(log, "bailu")});
    windowPointer = &window;
    window.show();
    QApplication::setActiveWindow(&window);  // Esc belongs to the active window
    Box(window, 1)->setText(QStringLiteral("http://example.com/"));
    // The click is posted rather than made directly, so it and the whole nested wait run inside
    // QApplication::exec.
    QMetaObject::invokeMethod(
        qApp, [&] { QTest::mouseClick(Button(window, 1), Qt::LeftButton); }, Qt::QueuedConnection);

    const int exitCode = QApplication::exec();  // a lost quit would hang here (the test's timeout)

    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(visibleAfterWait);
    // The window outlives the command: the late result lands in the hidden box.
    EXPECT_EQ(Box(window, 2)->text(), QStringLiteral("late result"));
}

// Counts what the shutdown step does to each document.
class CountingDocument : public JsonDocument {
public:
    // The log is held by reference, and the destructor writes to it, so the vector must outlive
    // every document.
    CountingDocument(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log)
    {
        log_.push_back("create " + name_);
    }
    ~CountingDocument() override { log_.push_back("release " + name_); }
    void Destroy() override
    {
        log_.push_back("destroy " + name_);
        JsonDocument::Destroy();
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Hands out BaiduReply, then BailuReply, then "extra" for any later call. Example: three calls
// give BaiduReply, BailuReply, extra. The list sits behind a shared_ptr, so every copy of the
// returned function consumes the same names.
ProgramDocuments::DocumentFactory CountingFactory(std::vector<std::string>& log)
{
    auto names = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"BaiduReply", "BailuReply"});
    return [&log, names]() -> std::unique_ptr<JsonDocument> {
        const std::string name = names->empty() ? "extra" : names->front();
        if (!names->empty()) {
            names->erase(names->begin());
        }
        return std::make_unique<CountingDocument>(name, log);
    };
}

// Calling Shutdown twice must still destroy each document only once. The log also fixes the order:
// each document is destroyed and released before the next one, in creation order.
TEST(ProgramDocumentsTest, CreatedInOrderAndShutDownExactlyOnce)
{
    std::vector<std::string> log;
    {
        ProgramDocuments documents(CountingFactory(log));
        EXPECT_EQ(log, (std::vector<std::string>{"create BaiduReply", "create BailuReply"}));
        EXPECT_FALSE(documents.IsShutDown());
        documents.Shutdown();
        documents.Shutdown();
        EXPECT_TRUE(documents.IsShutDown());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"create BaiduReply", "create BailuReply", "destroy BaiduReply",
                                             "release BaiduReply", "destroy BailuReply", "release BailuReply"}));
}

// With no explicit Shutdown, leaving the scope must give the same log as the explicit call.
TEST(ProgramDocumentsTest, ScopeEndRunsTheShutdownStep)
{
    std::vector<std::string> log;
    {
        ProgramDocuments documents(CountingFactory(log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"create BaiduReply", "create BailuReply", "destroy BaiduReply",
                                             "release BaiduReply", "destroy BailuReply", "release BailuReply"}));
}

TEST(ProgramDocumentsDeathTest, ExitWhileTheDocumentsLiveStillShutsThemDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the child by re-executing the test binary instead of forking the
    // running process. The heap object is never deleted, so the destroy and release entries can
    // only come from a shutdown run during std::exit.
    EXPECT_EXIT(
        {
            static std::vector<std::string> log;
            // Registered first, so it runs after the shutdown step.
            std::atexit([] {
                // log is static, so this capture-less handler can still read it after the test
                // body has ended.
                std::string joined;
                for (const std::string& entry : log) {
                    joined += entry + ";";
                }
                std::fprintf(stderr, "[%s]\n", joined.c_str());
            });
            new ProgramDocuments(CountingFactory(log));  // left alive on purpose: std::exit skips main's locals
            std::exit(255);
        },
        ::testing::ExitedWithCode(255),
        "\\[create BaiduReply;create BailuReply;destroy BaiduReply;release BaiduReply;destroy BailuReply;release "
        "BailuReply;\\]");
}

}  // namespace
}  // namespace tamlo
