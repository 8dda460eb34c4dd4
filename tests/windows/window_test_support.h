#pragma once

// What the window tests share: driving the window as a user does (a tab
// click, a button click, later steps run from the message queue) and
// looking at it (places, texts, screenshots).

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace tamlo::testing {

struct Placement {
    int left, top, width, height;
    bool operator==(const Placement&) const = default;
};

// The control's rectangle in the client-area coordinates of `window`.
Placement PlacementInClient(HWND control, HWND window);

// The font the control draws in (WM_GETFONT), as GetObjectW describes it.
LOGFONTW FontOf(HWND control);

// The system's message font at `dpi`, as its settings give it.
LOGFONTW SystemMessageFont(UINT dpi);

// The frame around a client area of `clientWidth` x `clientHeight` pixels
// for the window's styles at `dpi`.
SIZE FrameSizeAt(HWND window, int clientWidth, int clientHeight, UINT dpi);

// Tells `window` that it has moved to a monitor of `dpi`, suggesting a frame
// of `size` whose top left corner is `at`, as Windows does; the frame
// suggested.
RECT SendDpiChange(HWND window, UINT dpi, SIZE size, POINT at);

// A mouse click on the tab's header, as a user selects a page.
void ClickTab(HWND tabs, int index);

// Runs `step` from the thread's message queue after `delay`: from the
// message loop, from the pump inside a running request or from the loop of a
// modal message box, whichever takes messages then.
void RunLater(std::chrono::milliseconds delay, std::function<void()> step);

// Hands on the thread's messages through the installed pump, as the
// exchange does, until `done` holds or `limit` has passed;
// whether it held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// The clipboard's Unicode text; "(no clipboard)" when it cannot be opened.
std::wstring ClipboardText();

// A message box (dialog class #32770) of this thread with this caption.
HWND FindMessageBox(const wchar_t* caption);

// The window as it is on the screen, frame included, into
// TAMLO_SCREENSHOT_DIR/<name>.png; false when that failed.
bool SaveScreenshot(HWND window, const std::string& name);

// Removes a quit message that a destroyed window left for the message loop,
// so it does not end the pump of the next test. Destroyed last, it does that
// after the test's window has gone.
struct QuitMessageDrain {
    QuitMessageDrain() = default;
    QuitMessageDrain(const QuitMessageDrain&) = delete;
    QuitMessageDrain& operator=(const QuitMessageDrain&) = delete;
    ~QuitMessageDrain();
};

}  // namespace tamlo::testing
