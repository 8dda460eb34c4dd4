#pragma once

// Windows with a C++ object behind them, and their classes and controls.

#include <windows.h>

namespace tamlo {

// A length given at 96 DPI, at `dpi`: the layouts are written at 96 DPI.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

// Registers a window class of this program once; true when it is registered.
// The icons may be null.
bool RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background, HICON icon = nullptr,
                             HICON smallIcon = nullptr);

// A child control in `font`, placed at `place` (client coordinates of
// `parent`).
HWND AddControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, HFONT font,
                const RECT& place = {0, 0, 10, 10}, DWORD exStyle = 0);

// The frame's width and height around a client area of `clientWidth` x
// `clientHeight` pixels, for the window's styles at `dpi`.
SIZE FrameSizeAround(HWND window, int clientWidth, int clientHeight, UINT dpi);

// Moves and sizes the window to `frame` (screen coordinates), as
// WM_DPICHANGED suggests.
void MoveFrameTo(HWND window, const RECT& frame);

// Sizes a dialog's frame to `frame` and places it over the middle of its
// owner (the screen's top left corner when it has none), never off the
// screen's top or left edge.
void CentreOverOwner(HWND window, SIZE frame);

// The window procedure of a window whose object T came as CreateWindowExW's
// last argument. The object learns its window (T::window_) with
// WM_NCCREATE, handles every message through T::OnMessage, and hears last of
// the window through T::OnWindowGone (WM_NCDESTROY), where a dialog that owns
// itself deletes itself. T declares this function its friend.
template <typename T>
LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->OnWindowGone();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

// A dialog's frame (caption, system menu), owned by `owner`, of a class
// registered with ObjectWindowProcedure<T>. From here the window owns `self`
// (it goes with WM_NCDESTROY); when no window can be made, `self` is deleted
// and the result is null.
template <typename T>
HWND CreateSelfOwnedDialog(const wchar_t* className, const wchar_t* title, HWND owner, T* self)
{
    const HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, className, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                        CW_USEDEFAULT, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), self);
    if (window == nullptr) {
        delete self;
    }
    return window;
}

}  // namespace tamlo
