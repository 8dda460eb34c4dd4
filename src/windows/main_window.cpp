#include "windows/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "app/history_recording.h"
#include "app/window_layout.h"
#include "services/service_routines.h"
#include "web/pending_events.h"
#include "windows/box_text.h"
#include "windows/program_icon.h"
#include "windows/show_message.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

using Kind = ControlKind;
constexpr std::size_t HintIndex = HintControlIndex;

// Far from IDOK and IDCANCEL, which IsDialogMessageW sends for Enter and Esc.
constexpr int FirstControlId = 100;

constexpr DWORD FrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FrameExStyle = 0;

const wchar_t* const WindowClassName = L"TamloShortUrlMainWindow";

// The pixel sizes of the tables are at 96 DPI.

bool RegisterWindowClass(WNDPROC procedure)
{
    // White in place of the 3-D face colour.
    return RegisterWindowClassOnce(WindowClassName, procedure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                                   ProgramIcon(), SmallProgramIcon());
}

OwnedFont CreateHintFont(UINT dpi)
{
    return OwnedFont(CreateFontW(-Scaled(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                 OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                 Utf8ToWide(HintFontFace).c_str()));
}

HWND CreateControl(HWND parent, const ControlLayout& layout, int id)
{
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (layout.kind) {
    case Kind::Label:
        // One line, vertically centred, '&' shown as it is.
        style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX;
        break;
    case Kind::EditBox:
    case Kind::ReadOnlyBox:
        className = L"EDIT";
        style |= ES_LEFT | ES_AUTOHSCROLL | (layout.kind == Kind::ReadOnlyBox ? ES_READONLY : 0);
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case Kind::Button:
        className = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
        break;
    }
    if (layout.page == 1) {
        style |= WS_VISIBLE;
    }
    HWND control = CreateWindowExW(
        exStyle, className, Utf8ToWide(layout.text).c_str(), style, layout.left, layout.top, layout.width,
        layout.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (control != nullptr && layout.kind != Kind::Button && layout.kind != Kind::Label) {
        SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit of its own
    }
    return control;
}

}  // namespace

MainWindow::MainWindow(std::array<ServiceRoutine, ServiceCount> routines)
{
    for (std::size_t index = 0; index < ServiceCount; ++index) {
        pages_.at(index) = ShortenPage{
            [this, index]() -> std::optional<Text> {
                const HWND box = PageControl(index, Kind::EditBox);
                if (box == nullptr) {
                    return std::nullopt;
                }
                return GetBoxText(box);
            },
            // A command that outlives the window drops its result.
            [this, index](const Text& text) {
                const HWND box = PageControl(index, Kind::ReadOnlyBox);
                if (box != nullptr) {
                    SetBoxText(box, text);
                }
            },
            [](const Text& text, int flags) { ShowMessage(text, flags); },
            std::move(routines.at(index)),
        };
    }

    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    if (!RegisterWindowClass(&ObjectWindowProcedure<MainWindow>)) {
        return;
    }
    // Sized once it is there: its DPI is its monitor's.
    CreateWindowExW(FrameExStyle, WindowClassName, Utf8ToWide(MainWindowCaption).c_str(), FrameStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, ClientWidth, ClientHeight, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        return;
    }
    if (!CreateControls()) {
        DestroyWindow(window_);
        return;
    }
    const UINT dpi = GetDpiForWindow(window_);
    SizeFrame(dpi);
    Layout(dpi);
}

MainWindow::~MainWindow()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

bool MainWindow::CreateControls()
{
    tabs_ = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            ClientWidth, ClientHeight, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tabs_ == nullptr) {
        return false;
    }
    SetWindowTextW(tabs_, Utf8ToWide(TabControlName).c_str());
    // The page controls talk to their parent, the tab control: it passes
    // their commands and colour questions on to the window.
    SetWindowSubclass(tabs_, &MainWindow::TabsProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    int position = 0;
    for (const ServiceEntry& service : Services) {
        std::wstring text = Utf8ToWide(service.displayName);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(position++), reinterpret_cast<LPARAM>(&item));
    }
    for (std::size_t index = 0; index < placed_.size(); ++index) {
        HWND control = CreateControl(tabs_, placed_[index].layout, FirstControlId + static_cast<int>(index));
        if (control == nullptr) {
            return false;
        }
        if (placed_[index].layout.kind == Kind::ReadOnlyBox) {
            SetWindowSubclass(control, &MainWindow::ResultBoxProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        controls_.push_back(control);
    }
    SendMessageW(tabs_, TCM_SETCURSEL, 0, 0);
    return true;
}

void MainWindow::SizeFrame(UINT dpi)
{
    const SIZE frame = FrameSizeAround(window_, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi), dpi);
    SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Layout(UINT dpi)
{
    SetWindowPos(tabs_, nullptr, 0, 0, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        const ControlLayout& layout = placed_[index].layout;
        SetWindowPos(controls_[index], nullptr, Scaled(layout.left, dpi), Scaled(layout.top, dpi),
                     Scaled(layout.width, dpi), Scaled(layout.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The controls take the new fonts before the old ones go.
    OwnedFont font = CreateMessageFont(dpi);
    OwnedFont hintFont = CreateHintFont(dpi);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        const HFONT controlFont = index == HintIndex ? hintFont.Get() : font.Get();
        SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(controlFont), TRUE);
    }
    font_ = std::move(font);
    hintFont_ = std::move(hintFont);
}

HWND MainWindow::Control(std::string_view name) const
{
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        if (name == placed_[index].name) {
            return controls_[index];
        }
    }
    return nullptr;
}

HWND MainWindow::PageControl(std::size_t page, ControlKind kind) const
{
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        if (placed_[index].layout.kind == kind && placed_[index].layout.page == static_cast<int>(page) + 1) {
            return controls_[index];
        }
    }
    return nullptr;
}

void MainWindow::CentreAndShow()
{
    if (window_ == nullptr) {
        return;
    }
    RECT frame{};
    GetWindowRect(window_, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(window_, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                 screen.top + (screen.bottom - screen.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

void MainWindow::SelectPage(int index)
{
    if (tabs_ == nullptr) {
        return;
    }
    SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Hide first, so no focus lands on a control that is about to go.
    for (std::size_t control = 0; control < controls_.size(); ++control) {
        if (placed_[control].layout.page != index + 1) {
            ShowWindow(controls_[control], SW_HIDE);
        }
    }
    for (std::size_t control = 0; control < controls_.size(); ++control) {
        if (placed_[control].layout.page == index + 1) {
            ShowWindow(controls_[control], SW_SHOW);
        }
    }
}

HBRUSH MainWindow::ControlColours(HDC context, HWND control)
{
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        if (controls_[index] != control) {
            continue;
        }
        if (placed_[index].layout.kind == Kind::Label) {
            // No background of its own: only the text, over the tab control.
            SetBkMode(context, TRANSPARENT);
            SetTextColor(context, index == HintIndex ? RGB(255, 0, 0) : RGB(0, 0, 0));
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
        // Read-only boxes too: black on white.
        SetTextColor(context, RGB(0, 0, 0));
        SetBkColor(context, RGB(255, 255, 255));
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    return nullptr;
}

void MainWindow::OnWindowGone()
{
    window_ = nullptr;
    tabs_ = nullptr;
    menuBox_ = nullptr;
    controls_.clear();
    // The controls are gone, and no longer use them.
    font_ = OwnedFont();
    hintFont_ = OwnedFont();
}

LRESULT CALLBACK MainWindow::ResultBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR data)
{
    switch (message) {
    case WM_CONTEXTMENU: reinterpret_cast<MainWindow*>(data)->ShowResultBoxMenu(box, lParam); return 0;
    case WM_NCDESTROY: RemoveWindowSubclass(box, &MainWindow::ResultBoxProcedure, 0); break;
    default: break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::TabsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data)
{
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        auto* self = reinterpret_cast<MainWindow*>(data);
        if (self->window_ != nullptr) {
            return SendMessageW(self->window_, message, wParam, lParam);
        }
        break;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(window, &MainWindow::TabsProcedure, 0); break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = window_;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == 0 && lParam == 0 && id >= MenuCopy && id <= MenuHistory) {
            RunMenuCommand(id);
            return 0;
        }
        if (id == IDCANCEL) {
            // Esc, through IsDialogMessageW, whichever control has the focus.
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && id >= FirstControlId &&
            id < FirstControlId + static_cast<int>(controls_.size())) {
            const ControlLayout& layout = placed_[static_cast<std::size_t>(id - FirstControlId)].layout;
            if (layout.kind == Kind::Button) {
                // The page is copied into the command before it starts.
                ShortenCommand(pages_.at(static_cast<std::size_t>(layout.page - 1)));
            }
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
            SelectPage(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        if (HBRUSH brush = ControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
            return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_DPICHANGED:
        // Moved to another monitor: the frame as the system suggests it.
        MoveFrameTo(window, *reinterpret_cast<const RECT*>(lParam));
        Layout(HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        // A request still running comes back failed from its next wait, so
        // the program ends at once instead of after the reply.
        EndRunningExchanges();
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tamlo
