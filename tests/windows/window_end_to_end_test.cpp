// The window program's own start-up, window, commands, routines and exchange
// against the local stand-in of the three services, driven as a user: a tab
// clicked, an address typed, the button clicked, the result box read.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/service_routines.h"
#include "services_stand_in.h"
#include "support/lateness_watch.h"
#include "temp_folder.h"
#include "text/user_texts.h"
#include "window_test_support.h"
#include "windows/box_text.h"
#include "windows/message_pump.h"
#include "windows/program_composition.h"
#include "windows/wide_text.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::wstring>* g_writes = nullptr;

// Notes every text written into a result box, in order.
LRESULT CALLBACK RecordWrites(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR number)
{
    if (message == WM_SETTEXT && g_writes != nullptr) {
        g_writes->push_back(std::to_wstring(number) + L": " + reinterpret_cast<const wchar_t*>(lParam));
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

class WindowEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start";
        ASSERT_TRUE(window.IsCreated());
        standIn_.SetMode("");
        window.CentreAndShow();
        SetForegroundWindow(window.Handle());
    }

    int RequestCount() const
    {
        return static_cast<int>(std::count_if(fs::directory_iterator(standIn_.Dir()), fs::directory_iterator(),
                                              [](const fs::directory_entry& entry) {
                                                  return entry.path().filename().string().rfind("request-", 0) == 0;
                                              }));
    }

    HWND Box(int number) { return window.Control("编辑框" + std::to_string(number)); }
    HWND Button(int page) { return window.Control("按钮" + std::to_string(page)); }

    // Selects the page by its tab, types the address and clicks the button.
    void Shorten(int page, const wchar_t* longUrl)
    {
        testing::ClickTab(window.Tabs(), page - 1);
        SetWindowTextW(Box(2 * page - 1), longUrl);
        SendMessageW(Button(page), BM_CLICK, 0, 0);
    }

    testing::QuitMessageDrain drain;
    testing::ServicesStandIn standIn_;
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
};

TEST_F(WindowEndToEndTest, EachPageShowsTheShortAddressOfItsService)
{
    const struct {
        int page;
        const wchar_t* shortAddress;
    } cases[] = {{1, L"http://tamlo.cn/abc"}, {2, L"http://dwz.cn/abc"}, {3, L"http://bailu.cn/xyz"}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.page);
        Shorten(testCase.page, L"http://example.com/page");
        EXPECT_EQ(WindowText(Box(2 * testCase.page)), testCase.shortAddress);
        EXPECT_TRUE(testing::SaveScreenshot(window.Handle(), "window-page" + std::to_string(testCase.page)));
    }
    EXPECT_EQ(RequestCount(), 3);
    // The start-up wires the history in.
    const HistoryListing history = program.History().List();
    ASSERT_FALSE(history.problem.has_value());
    EXPECT_EQ(history.entries.size(), 3U);
}

TEST_F(WindowEndToEndTest, AFailedShorteningShowsTheFallbackText)
{
    standIn_.SetMode("no-member");
    SetWindowTextW(Box(4), L"previous");
    Shorten(2, L"http://example.com/page");
    EXPECT_EQ(GetBoxText(Box(4)), GbkText(UserText::ServiceFallback));
    EXPECT_EQ(WindowText(Box(4)), L"发生未定义错误，请尝试其它短网址服务！");
}

TEST_F(WindowEndToEndTest, AnEmptySourceBoxGivesTheMessageAndNoRequest)
{
    SetWindowTextW(Box(2), L"previous");
    bool seen = false;
    // Runs in the message box's own loop, while the command waits for it.
    const auto lookAtTheBox = [this, &seen] {
        const HWND box = testing::FindMessageBox(L"信息：");
        if (box == nullptr) {
            return false;
        }
        seen = true;
        EXPECT_EQ(WindowText(GetDlgItem(box, 0xFFFF)), L"原网址不能为空!");
        EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
        // Task-modal: the program's window is disabled while it is shown.
        EXPECT_FALSE(IsWindowEnabled(window.Handle()));
        // One button, OK.
        int buttons = 0;
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            GetClassNameW(child, className, 16);
            if (std::wstring(className) == L"Button" && IsWindowVisible(child)) {
                ++buttons;
            }
        }
        EXPECT_EQ(buttons, 1);
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
        EXPECT_TRUE(testing::SaveScreenshot(box, "message-box"));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    };
    std::function<void()> poll;
    poll = [&lookAtTheBox, &poll] {
        if (!lookAtTheBox()) {
            testing::RunLater(20ms, poll);
        }
    };
    testing::RunLater(20ms, poll);
    Shorten(1, L"");
    EXPECT_TRUE(seen);
    EXPECT_TRUE(IsWindowEnabled(window.Handle()));
    EXPECT_EQ(WindowText(Box(2)), L"previous");
    EXPECT_EQ(RequestCount(), 0);
}

TEST_F(WindowEndToEndTest, AClickStormNestsEveryCommandAndEveryResultIsRight)
{
    standIn_.SetMode("slow echo");
    std::vector<std::wstring> writes;
    g_writes = &writes;
    for (int number : {2, 4, 6}) {
        SetWindowSubclass(Box(number), &RecordWrites, 1, static_cast<DWORD_PTR>(number));
    }
    // Each click comes during the request of the one before it, so it runs
    // nested inside it; the next one is scheduled before it starts.
    const struct {
        int page;
        const wchar_t* longUrl;
    } storm[] = {{1, L"http://example.com/second"},
                 {2, L"http://example.com/b1"},
                 {3, L"http://example.com/c1"},
                 {2, L"http://example.com/b2"}};
    std::function<void(std::size_t)> click;
    click = [this, &storm, &click](std::size_t index) {
        if (index + 1 < std::size(storm)) {
            testing::RunLater(30ms, [&click, index] { click(index + 1); });
        }
        Shorten(storm[index].page, storm[index].longUrl);
    };
    testing::RunLater(30ms, [&click] { click(0); });
    Shorten(1, L"http://example.com/first");
    g_writes = nullptr;

    // The innermost command ends first; the first one on a page writes last.
    EXPECT_EQ(writes,
              (std::vector<std::wstring>{L"4: http://dwz.cn/b2", L"6: http://bailu.cn/c1", L"4: http://dwz.cn/b1",
                                         L"2: http://tamlo.cn/second", L"2: http://tamlo.cn/first"}));
    EXPECT_EQ(RequestCount(), 5);
    EXPECT_EQ(program.History().List().entries.size(), 5U);
}

TEST_F(WindowEndToEndTest, ClosingTheWindowDuringARequestEndsTheProgramWithinASecond)
{
    // The stand-in never answers: only the closing can end the request early.
    standIn_.SetMode("stall");
    std::chrono::steady_clock::time_point closed;
    bool closedDuringRequest = false;
    testing::RunLater(300ms, [this, &closed, &closedDuringRequest] {
        closedDuringRequest = RequestCount() == 1;
        closed = std::chrono::steady_clock::now();
        PostMessageW(Box(1), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    SetWindowTextW(Box(1), L"http://example.com/late");
    PostMessageW(Button(1), BM_CLICK, 0, 0);

    // The program's own message loop.
    testing::LatenessWatch watch;
    const HWND frame = window.Handle();
    MSG message;
    int result = 0;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        HandleMessage(message, frame);
    }
    const auto closing = std::chrono::steady_clock::now() - closed;
    const std::chrono::milliseconds lateness = watch.Stop();

    EXPECT_EQ(result, 0);  // the loop ended on the quit message
    EXPECT_EQ(message.wParam, 0U);
    EXPECT_TRUE(closedDuringRequest);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(closing).count(), 1000 + lateness.count())
        << "woken up to " << lateness.count() << " ms late";
}

}  // namespace
}  // namespace tamlo
