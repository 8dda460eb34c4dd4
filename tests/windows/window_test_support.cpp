/*
 * Helpers for the window tests, all run on the test's own thread: where a control sits, its font,
 * sizes and DPI changes, tab clicks, steps run later, pumping, clipboard text, finding a message
 * box and screenshots saved as PNG. RunLater stores each step in one map keyed by the id of a
 * thread timer, and RunLaterStep takes it out and runs it when the timer fires. Thread timers have
 * no window, so a step fires only while some message loop of this thread dispatches, a modal one
 * included; that is how tests act while a message box or nested command waits. QuitMessageDrain
 * removes every WM_QUIT still queued when it goes, so a later message loop does not end at once.
 */
#include "window_test_support.h"

#include <commctrl.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "web/pending_events.h"
#include "windows/png_file.h"

namespace tamlo::testing {

namespace {

// A function-local static, so the map is built on first use; only the thread that sets the timers
// touches it.
std::map<UINT_PTR, std::function<void()>>& LaterSteps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

// The timer is killed first so the step runs once. The step is moved out and erased before it is
// called, so a step that calls RunLater again, as the polling steps do, adds its entry without
// disturbing this one. An id that is not in the map is ignored.
void CALLBACK RunLaterStep(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    auto found = LaterSteps().find(id);
    if (found == LaterSteps().end()) {
        return;
    }
    const std::function<void()> step = std::move(found->second);
    LaterSteps().erase(found);
    step();
}

// Called for each top-level window of the thread; #32770 is the dialog class, and the caption must
// match exactly, read up to 63 characters. Returning FALSE stops the walk at the first match.
BOOL CALLBACK NoteMessageBox(HWND window, LPARAM found)
{
    auto* search = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(found);
    wchar_t className[16] = {};
    wchar_t caption[64] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, caption, 64);
    if (std::wstring(className) == L"#32770" && std::wstring(caption) == search->first) {
        search->second = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The control's screen rectangle is mapped into the window's client coordinates as two points, its
// corners; the result is left, top, width, height.
Placement PlacementInClient(HWND control, HWND window)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The message font the system gives at `dpi`, whatever the process's own DPI is.
LOGFONTW SystemMessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return metrics.lfMessageFont;
}

// The outer size a window with its current style and extended style, and no menu, needs for that
// client size at `dpi`.
SIZE FrameSizeAt(HWND window, int clientWidth, int clientHeight, UINT dpi)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Sends WM_DPICHANGED with a suggested rectangle at `at` of `size`, as Windows would. The window
// may change `suggested`, so the rectangle as first suggested is returned for comparing with where
// the window went.
RECT SendDpiChange(HWND window, UINT dpi, SIZE size, POINT at)
{
    const RECT frame{at.x, at.y, at.x + size.cx, at.y + size.cy};
    RECT suggested = frame;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return frame;
}

// Presses and releases the mouse at the middle of the tab's item rectangle; both are sent, not
// posted, so the tab has switched when this returns.
void ClickTab(HWND tabs, int index)
{
    RECT item{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

// The system picks the timer id, and that id keys the step; the step runs on the first dispatch
// after `delay`.
void RunLater(std::chrono::milliseconds delay, std::function<void()> step)
{
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(delay.count()), &RunLaterStep);
    LaterSteps()[id] = std::move(step);
}

// Checks `done` about every 5 ms, handling pending events between checks; true at once if already
// done, false once `limit` has passed with `done` still false.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        ProcessPendingEvents();
        Sleep(5);
    }
    return true;
}

// "(no clipboard)" tells a clipboard that could not be opened apart from one without text, which
// gives an empty string.
std::wstring ClipboardText()
{
    std::wstring text;
    if (OpenClipboard(nullptr) == 0) {
        return L"(no clipboard)";
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Looks only at this thread's top-level windows, so it finds message boxes shown by code on this
// thread.
HWND FindMessageBox(const wchar_t* caption)
{
    std::pair<const wchar_t*, HWND> search{caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &NoteMessageBox, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

bool SaveScreenshot(HWND window, const std::string& name)
{
    // Repainting now and handling pending events first makes the screen show the window's current
    // state; the copy is taken from the screen, so whatever covers the window is captured too.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ProcessPendingEvents();
    RECT frame{};
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) != 0;
    // Makes sure the copy into the section has finished before its bits are read.
    GdiFlush();
    std::vector<std::uint8_t> pixels(static_cast<const std::uint8_t*>(bits),
                                     static_cast<const std::uint8_t*>(bits) +
                                         static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A 32-bit BI_RGB copy does not fill the fourth byte of each pixel; setting it to 255 makes
    // the PNG opaque.
    for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
        pixels[alpha] = 255;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // Errors creating the folder are ignored; the write then fails and the result is false.
    const std::filesystem::path folder = TAMLO_SCREENSHOT_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return copied && WritePngFile(folder / (name + ".png"), width, height, pixels);
}

QuitMessageDrain::~QuitMessageDrain()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0) {
    }
}

}  // namespace tamlo::testing
