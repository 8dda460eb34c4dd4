/*
 * Builds the main frame. It is a fixed-size top-level window holding one tab control with a tab
 * per service page. The pages' controls are children of the tab control, and its subclass passes
 * their commands and colour questions on to the frame. Three vectors run in step: index i of
 * placed_ is the layout, index i of controls_ is the window, and its id is FirstControlId + i. A
 * control's page number is 1-based. Each page has an id that is never reused, so the callbacks of
 * a running shortening find their controls by id. They do nothing once the page was replaced or
 * the window is gone. ReplaceAddedPages rebuilds the pages after the services dialog without
 * touching the built-in ones.
 */
#include "windows/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/history_recording.h"
#include "app/window_layout.h"
#include "services/service_routines.h"
#include "web/pending_events.h"
#include "windows/box_text.h"
#include "windows/program_icon.h"
#include "windows/questions_dialog.h"
#include "windows/services_dialog.h"
#include "windows/show_message.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

using Kind = ControlKind;

// Far from IDOK and IDCANCEL, which IsDialogMessageW sends for Enter and Esc.
constexpr int FirstControlId = 100;

// No sizing border or maximize box: only SizeFrame and WM_DPICHANGED set the frame's size.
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
    // A negative height asks for a character height, 12 pixels at 96 DPI scaled to dpi.
    return OwnedFont(CreateFontW(-Scaled(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                 OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                 Utf8ToWide(HintFontFace).c_str()));
}

// `wraps`: a hint line that says what a service said, over its two lines.
HWND CreateControl(HWND parent, const ControlLayout& layout, int id, bool wraps)
{
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD;
    DWORD exStyle = 0;
    switch (layout.kind) {
    case Kind::Label:
        // One line, vertically centred, or the service's words wrapped;
        // '&' shown as it is.
        style |= (wraps ? SS_LEFT | SS_EDITCONTROL : SS_LEFTNOWORDWRAP | SS_CENTERIMAGE) | SS_NOPREFIX;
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
    // Only page 1, the tab selected first, starts visible; SelectPage shows the others.
    if (layout.page == 1) {
        style |= WS_VISIBLE;
    }
    // Made at the unscaled 96-DPI place; PlaceControl scales it and sets the font.
    HWND control = CreateWindowExW(
        exStyle, className, Utf8ToWide(layout.text).c_str(), style, layout.left, layout.top, layout.width,
        layout.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Only the edit boxes get this; labels and buttons are other classes.
    if (control != nullptr && layout.kind != Kind::Button && layout.kind != Kind::Label) {
        SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit of its own
    }
    return control;
}

}  // namespace

MainWindow::MainWindow(std::vector<ServicePage> pages)
{
    pages_.reserve(pages.size());
    for (ServicePage& page : pages) {
        pages_.push_back(MakeSlot(std::move(page)));
    }
    // The control layouts depend only on how many pages there are.
    placed_ = PlacedControls(static_cast<int>(pages_.size()));

    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&classes);
    // The this pointer below is the creation parameter through which messages reach the object.
    // window_ is tested after creation, so it must be set by then.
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
        // Destroying the window clears the handles through OnWindowGone.
        DestroyWindow(window_);
        return;
    }
    const UINT dpi = GetDpiForWindow(window_);
    // Sized only now, at the DPI of the monitor the window landed on.
    SizeFrame(dpi);
    Layout(dpi);
}

MainWindow::PageSlot MainWindow::MakeSlot(ServicePage page)
{
    // Ids only grow, so a callback of a replaced page never matches a new one.
    const std::uint64_t id = nextPageId_++;
    // Asked over the window, titled with the service's name; a window that
    // is gone asks nothing and sends nothing.
    AskQuestions ask = [this, title = page.tabText](const std::vector<Placeholder>& questions) {
        if (window_ == nullptr) {
            return std::optional<Answers>();
        }
        return QuestionsDialog::Ask(window_, title, questions);
    };
    TellServiceError tell = [this, id](const std::string& text) { TellOnPage(id, text); };
    ShortenPage shorten{
        [this, id]() -> std::optional<Text> {
            const HWND box = SlotControl(id, Kind::EditBox);
            if (box == nullptr) {
                // No text to read once the page or window is gone.
                return std::nullopt;
            }
            return GetBoxText(box);
        },
        // A command that outlives the window, or its page, drops its result.
        [this, id](const Text& text) {
            const HWND box = SlotControl(id, Kind::ReadOnlyBox);
            if (box != nullptr) {
                SetBoxText(box, text);
            }
        },
        [](const Text& text, int flags) { ShowMessage(text, flags); },
        page.routine(std::move(ask), std::move(tell)),
    };
    return PageSlot{id, std::move(page.tabText), page.added, std::move(shorten)};
}

MainWindow::~MainWindow()
{
    if (window_ != nullptr) {
        // Destroying runs OnWindowGone, which clears the handles before the members go.
        DestroyWindow(window_);
    }
}

bool MainWindow::CreateControls()
{
    // WS_EX_CONTROLPARENT lets dialog navigation tab into the tab control's children.
    tabs_ = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                            ClientWidth, ClientHeight, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tabs_ == nullptr) {
        return false;
    }
    SetWindowTextW(tabs_, Utf8ToWide(TabControlName).c_str());
    // The page controls talk to their parent, the tab control: it passes
    // their commands and colour questions on to the window.
    SetWindowSubclass(tabs_, &MainWindow::TabsProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    if (!CreatePages(0, 0)) {
        return false;
    }
    SendMessageW(tabs_, TCM_SETCURSEL, 0, 0);
    return true;
}

bool MainWindow::CreatePages(std::size_t firstPage, std::size_t firstControl)
{
    // Tabs from firstPage on, then controls from firstControl on. A first build starts both at 0;
    // ReplaceAddedPages passes the kept counts.
    for (std::size_t page = firstPage; page < pages_.size(); ++page) {
        std::wstring text = Utf8ToWide(pages_[page].tabText);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, page, reinterpret_cast<LPARAM>(&item));
    }
    for (std::size_t index = firstControl; index < placed_.size(); ++index) {
        const PlacedControl& placed = placed_[index];
        // A hint line wraps only on pages numbered past LaidOutPages.
        HWND control = CreateControl(tabs_, placed.layout, FirstControlId + static_cast<int>(index),
                                     placed.hint && placed.layout.page > LaidOutPages);
        if (control == nullptr) {
            return false;
        }
        if (placed.layout.kind == Kind::ReadOnlyBox) {
            // Result boxes get their own context menu.
            SetWindowSubclass(control, &MainWindow::ResultBoxProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        }
        // On a failure controls_ stays shorter than placed_, and the caller trims placed_ to
        // match.
        controls_.push_back(control);
    }
    return true;
}

void MainWindow::ReplaceAddedPages(std::vector<ServicePage> added)
{
    // Built-in slots come first, so all slots from the first added one on are dropped. With 3
    // built-in, 2 added and 1 new, kept is 3 and 4 slots remain.
    const auto firstAdded = std::find_if(pages_.begin(), pages_.end(), [](const PageSlot& slot) { return slot.added; });
    const std::size_t kept = static_cast<std::size_t>(firstAdded - pages_.begin());
    pages_.erase(firstAdded, pages_.end());
    for (ServicePage& page : added) {
        pages_.push_back(MakeSlot(std::move(page)));
    }
    placed_ = PlacedControls(static_cast<int>(pages_.size()));
    if (window_ == nullptr) {
        return;
    }
    const int selected = static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
    // The built-in pages' controls come first and stay.
    std::size_t keptControls = 0;
    // Counts the leading layouts of the kept pages; this takes placed_ as ordered by page. With
    // kept 3 it stops at the first control of page 4.
    while (keptControls < placed_.size() && placed_[keptControls].layout.page <= static_cast<int>(kept)) {
        ++keptControls;
    }
    for (std::size_t index = keptControls; index < controls_.size(); ++index) {
        // The menu's box is forgotten if it is about to be destroyed.
        if (controls_[index] == menuBox_) {
            menuBox_ = nullptr;
        }
        DestroyWindow(controls_[index]);
    }
    // controls_ may already be shorter than keptControls if an earlier build stopped early.
    controls_.resize(std::min(keptControls, controls_.size()));
    // From the last tab down to index kept, so deleting one never shifts those still to delete.
    for (auto tab = static_cast<int>(SendMessageW(tabs_, TCM_GETITEMCOUNT, 0, 0)); tab-- > static_cast<int>(kept);) {
        SendMessageW(tabs_, TCM_DELETEITEM, static_cast<WPARAM>(tab), 0);
    }
    const std::size_t firstNew = controls_.size();
    if (!CreatePages(kept, firstNew)) {
        // What could not be made is left out; the rest stays usable.
        placed_.resize(controls_.size());
    }
    const UINT dpi = GetDpiForWindow(window_);
    for (std::size_t index = firstNew; index < controls_.size(); ++index) {
        // New controls were made at 96-DPI places without fonts; this scales them and sets their
        // fonts.
        PlaceControl(index, dpi);
    }
    // The tab shown before stays shown if it still exists, else the first one.
    SelectPage(selected >= 0 && static_cast<std::size_t>(selected) < pages_.size() ? selected : 0);
}

void MainWindow::OpenServices()
{
    if (services_ == nullptr || window_ == nullptr) {
        return;
    }
    // Pages are rebuilt only when the dialog reports a change.
    if (ServicesDialog::Run(window_, *services_)) {
        ReplaceAddedPages(services_->AddedPages());
    }
}

void MainWindow::SizeFrame(UINT dpi)
{
    const SIZE frame = FrameSizeAround(window_, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi), dpi);
    // SWP_NOMOVE keeps the place; CentreAndShow decides it.
    SetWindowPos(window_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each control receives the new font in PlaceControl. The old fonts end up in the locals and are
// deleted when this returns, after no control uses them.
void MainWindow::Layout(UINT dpi)
{
    SetWindowPos(tabs_, nullptr, 0, 0, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls take the new fonts before the old ones go.
    OwnedFont font = CreateMessageFont(dpi);
    OwnedFont hintFont = CreateHintFont(dpi);
    SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    std::swap(font_, font);
    std::swap(hintFont_, hintFont);
    for (std::size_t index = 0; index < controls_.size(); ++index) {
        PlaceControl(index, dpi);
    }
}

void MainWindow::PlaceControl(std::size_t index, UINT dpi)
{
    const ControlLayout& layout = placed_[index].layout;
    SetWindowPos(controls_[index], nullptr, Scaled(layout.left, dpi), Scaled(layout.top, dpi),
                 Scaled(layout.width, dpi), Scaled(layout.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    // Hint lines use the 12-pixel hint font, the rest the message font.
    const HFONT font = placed_[index].hint ? hintFont_.Get() : font_.Get();
    SendMessageW(controls_[index], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

HWND MainWindow::Control(std::string_view name) const
{
    // The first control whose layout has that name, or null.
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
        // page is 0-based and the layout's page 1-based; the first control of that kind on the
        // page is taken.
        if (placed_[index].layout.kind == kind && placed_[index].layout.page == static_cast<int>(page) + 1) {
            return controls_[index];
        }
    }
    return nullptr;
}

HWND MainWindow::SlotControl(std::uint64_t id, ControlKind kind) const
{
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (pages_[page].id == id) {
            return PageControl(page, kind);
        }
    }
    // Null when no slot has the id, as after its page was replaced.
    return nullptr;
}

HWND MainWindow::SlotHint(std::uint64_t id) const
{
    for (std::size_t page = 0; page < pages_.size(); ++page) {
        if (pages_[page].id != id) {
            continue;
        }
        for (std::size_t index = 0; index < controls_.size(); ++index) {
            if (placed_[index].hint && placed_[index].layout.page == static_cast<int>(page) + 1) {
                return controls_[index];
            }
        }
    }
    return nullptr;
}

void MainWindow::TellOnPage(std::uint64_t id, const std::string& text)
{
    const HWND hint = SlotHint(id);
    if (hint == nullptr) {
        return;
    }
    SetWindowTextW(hint, Utf8ToWide(text).c_str());
    // Drawn without a background of its own: the tab control repaints
    // behind it, or the old words would stay.
    RECT place{};
    GetWindowRect(hint, &place);
    // Screen coordinates into the tab control's: the rectangle counts as two points.
    MapWindowPoints(nullptr, tabs_, reinterpret_cast<POINT*>(&place), 2);
    // RDW_UPDATENOW paints at once instead of at the next paint message.
    RedrawWindow(tabs_, &place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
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
    // Centred on the whole monitor of the window: a 600-wide frame on a 1920-wide monitor at 0
    // goes to x 660.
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
        // Labels of any page, hints included; the hint's text is red.
        if (placed_[index].layout.kind == Kind::Label) {
            // No background of its own: only the text, over the tab control.
            SetBkMode(context, TRANSPARENT);
            SetTextColor(context, placed_[index].hint ? RGB(255, 0, 0) : RGB(0, 0, 0));
            // An empty brush leaves the label's background unpainted.
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
        // Read-only boxes too: black on white.
        SetTextColor(context, RGB(0, 0, 0));
        SetBkColor(context, RGB(255, 255, 255));
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    // Null for a control that is not ours, so default colouring applies.
    return nullptr;
}

// Runs once the window is destroyed; the cleared handles are what let callbacks of running
// shortenings find nothing.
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
    // The last message of the box: the subclass is removed before it goes.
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
            // The frame's answer, such as a colour brush, goes back to the control that asked.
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
        // A menu command: notification code 0 and no control handle, with an id in the menu range.
        if (HIWORD(wParam) == 0 && lParam == 0 && id >= MenuCopy && id <= MenuServices) {
            RunMenuCommand(id);
            return 0;
        }
        if (id == IDCANCEL) {
            // Esc, through IsDialogMessageW, whichever control has the focus.
            SendMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        // A click on one of our controls maps its id back to its index in placed_.
        if (HIWORD(wParam) == BN_CLICKED && id >= FirstControlId &&
            id < FirstControlId + static_cast<int>(controls_.size())) {
            const ControlLayout& layout = placed_[static_cast<std::size_t>(id - FirstControlId)].layout;
            if (layout.kind == Kind::Button) {
                // The page is copied into the command before it starts.
                ShortenCommand(pages_.at(static_cast<std::size_t>(layout.page - 1)).shorten);
            }
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == tabs_ && header->code == TCN_SELCHANGE) {
            // Shows the controls of the tab now selected and hides the rest.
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
        // HIWORD carries the new DPI; the fonts and places follow it.
        Layout(HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        // A request still running comes back failed from its next wait, so
        // the program ends at once instead of after the reply.
        EndRunningExchanges();
        // Ends the message loop and with it the program.
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tamlo
