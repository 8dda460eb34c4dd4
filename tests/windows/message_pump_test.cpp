// The Windows pump: every waiting message is dispatched, in order, WM_QUIT
// stays in the queue for the message loop, and an empty queue returns at once.
#include "windows/message_pump.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "web/pending_events.h"

namespace tamlo {
namespace {

// Both are private WM_APP messages. TestMessage only records its wParam, while QuitFromInside also
// asks for WM_QUIT with its wParam as the exit code.
constexpr UINT TestMessage = WM_APP + 1;
constexpr UINT QuitFromInside = WM_APP + 2;

// Holds wParams in the order they were dispatched. It is global because the window procedure has
// no test object, and SetUp clears it for each test.
std::vector<WPARAM> g_dispatched;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TestMessage) {
        g_dispatched.push_back(wParam);
        return 0;
    }
    if (message == QuitFromInside) {
        g_dispatched.push_back(wParam);
        // The quit is posted during dispatch, so WM_QUIT joins the queue while the pump is already
        // running.
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of this thread that records what reaches it.
class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_dispatched.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &RecordingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TamloPumpTest";
        // After the first test the class already exists, so registration returns 0; only the
        // window's creation is asserted.
        RegisterClassW(&windowClass);
        // An HWND_MESSAGE parent makes a message-only window, which is never shown but still
        // receives posted messages.
        window_ = CreateWindowExW(0, L"TamloPumpTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr) << "no message-only window: error " << GetLastError();
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        MSG left;
        // Empties this thread's queue, WM_QUIT included, so nothing reaches the next test.
        while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE) != 0) {
        }
    }
    // The quit message's code when WM_QUIT is waiting; -1 when it is not.
    static int WaitingQuitCode()
    {
        MSG message;
        // The WM_QUIT..WM_QUIT filter removes only the quit message. Because it is removed, a
        // second call returns -1.
        if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) == 0) {
            return -1;
        }
        return static_cast<int>(message.wParam);
    }

    HWND window_ = nullptr;
};

TEST_F(MessagePumpTest, DispatchesEveryWaitingMessageInOrder)
{
    for (WPARAM n : {1, 2, 3}) {
        ASSERT_TRUE(PostMessageW(window_, TestMessage, n, 0));
    }
    PumpWindowsMessages();
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{1, 2, 3}));
    MSG left;
    // PM_NOREMOVE only looks at the queue; a nonzero result means the pump left a message behind.
    EXPECT_EQ(PeekMessageW(&left, nullptr, 0, 0, PM_NOREMOVE), 0) << "message " << left.message << " was left";
}

TEST_F(MessagePumpTest, QuitStaysInTheQueueForTheMessageLoop)
{
    ASSERT_TRUE(PostMessageW(window_, TestMessage, 1, 0));
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageW(window_, TestMessage, 2, 0));
    PumpWindowsMessages();
    // Posted messages come before the quit, as the message loop sees them.
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(WaitingQuitCode(), 7);
    EXPECT_EQ(WaitingQuitCode(), -1);
}

TEST_F(MessagePumpTest, QuitAskedForByADispatchedMessageStaysToo)
{
    ASSERT_TRUE(PostMessageW(window_, QuitFromInside, 5, 0));
    PumpWindowsMessages();
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{5}));
    EXPECT_EQ(WaitingQuitCode(), 5);
}

TEST_F(MessagePumpTest, EmptyQueueReturnsAtOnce)
{
    const ULONGLONG before = GetTickCount64();
    PumpWindowsMessages();
    EXPECT_TRUE(g_dispatched.empty());
    // Allows up to one second, so a pump that blocked waiting for a message is caught.
    EXPECT_LT(GetTickCount64() - before, 1000U) << "the pump waited for a message";
}

TEST_F(MessagePumpTest, TheExchangeReachesItThroughProcessPendingEvents)
{
    ASSERT_TRUE(PostMessageW(window_, TestMessage, 9, 0));
    ProcessPendingEvents();
    // Without an installation, ProcessPendingEvents leaves message 9 queued, and it is dispatched
    // inside the block below.
    EXPECT_TRUE(g_dispatched.empty()) << "no pump is installed yet";
    {
        // The installation's scope decides when ProcessPendingEvents pumps Windows messages.
        const WindowsMessagePumpInstallation installed;
        ProcessPendingEvents();
        EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{9}));
    }
    ASSERT_TRUE(PostMessageW(window_, TestMessage, 10, 0));
    ProcessPendingEvents();
    // Message 10 stays queued, and TearDown drains it.
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{9})) << "the pump outlived its installation";
}

}  // namespace
}  // namespace tamlo
