/*
 * Win32 helpers shared by the program's windows: registering a class once per process, creating
 * child controls already set to a font, and sizing and placing frames from a client size at a
 * given DPI.
 */
#include "windows/object_window.h"

#include <algorithm>

namespace tamlo {

bool RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background, HICON icon, HICON smallIcon)
{
    WNDCLASSEXW windowClass{};
    // A class already registered under this name in the module is kept with its first procedure,
    // brush and icons; the arguments of later calls are ignored.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass) != 0) {
        return true;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

HWND AddControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, HFONT font,
                const RECT& place, DWORD exStyle)
{
    HWND control =
        CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

SIZE FrameSizeAround(HWND window, int clientWidth, int clientHeight, UINT dpi)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    // Uses the window's current styles, so the frame matches its caption and borders; FALSE means
    // no menu bar is counted.
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void MoveFrameTo(HWND window, const RECT& frame)
{
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOverOwner(HWND window, SIZE frame)
{
    RECT owner{};
    if (const HWND ownerWindow = GetWindow(window, GW_OWNER)) {
        GetWindowRect(ownerWindow, &owner);
    }
    // Without an owner the rectangle stays zero, the centre falls at negative values and is
    // clamped to 0. Example: owner spanning x 100 to 500, frame 200 wide: left is (100 + 500 -
    // 200) / 2 = 200.
    SetWindowPos(window, nullptr, std::max(0, static_cast<int>(owner.left + owner.right - frame.cx) / 2),
                 std::max(0, static_cast<int>(owner.top + owner.bottom - frame.cy) / 2), frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tamlo
