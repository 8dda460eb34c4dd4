/*
 * Shows the history in a window of its own: Open registers the class, heap-allocates the object
 * and creates the window, then builds the controls and fills them; OnWindowGone deletes the object
 * once the window is destroyed. view_ holds the rows and the problem text. Each change goes
 * through view_ and then ShowRows: typing in the filter, clearing, or the first load. ShowRows
 * refills the list, sets the buttons and the red problem line, and that line re-runs Layout
 * because its height moves the list. A successful copy shows a note that a timer, a selection
 * change or a refill hides again.
 */
#include "windows/history_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "history/history_store.h"
#include "windows/box_text.h"
#include "windows/clipboard_text.h"
#include "windows/list_view.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

const wchar_t* const DialogClassName = L"TamloShortUrlHistoryDialog";

// At 96 DPI.
constexpr int ClientWidthAt96 = 560;
constexpr int ClientHeightAt96 = 320;
constexpr int Margin = 12;
constexpr int Gap = 6;
constexpr int LineHeight = 16;
constexpr int BoxHeight = 22;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 23;
// Time, service, short address and source columns. At 96 DPI they add up to 525 pixels, inside the
// 536 the list gets (560 less two margins of 12).
constexpr std::array<int, 4> ColumnWidths = {125, 80, 150, 170};
// The only timer; WM_TIMER checks it and HideCopiedNote kills it.
constexpr UINT_PTR CopiedTimer = 1;

}  // namespace

HistoryDialog::HistoryDialog(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem)
    : view_(store, recordingProblem)
{
}

HWND HistoryDialog::Open(HWND owner, const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem)
{
    // The class background is the button face; the system-colour convention is index plus one.
    // WM_CTLCOLORSTATIC paints the problem line with the same brush.
    if (!RegisterWindowClassOnce(DialogClassName, &ObjectWindowProcedure<HistoryDialog>,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
        return nullptr;
    }
    auto* dialog = new HistoryDialog(store, recordingProblem);
    // The object goes in with the window so messages reach it. CreateControls and Reload use
    // window_, so they run only after this returns a window.
    const HWND window = CreateSelfOwnedDialog(DialogClassName, ToWide(UserText::HistoryTitle).c_str(), owner, dialog);
    if (window == nullptr) {
        return nullptr;
    }
    dialog->CreateControls();
    dialog->Reload();
    ShowWindow(window, SW_SHOW);
    return window;
}

void HistoryDialog::CreateControls()
{
    dpi_ = GetDpiForWindow(window_);
    font_ = CreateMessageFont(dpi_);
    const auto add = [this](DWORD exStyle, const wchar_t* className, const wchar_t* text, DWORD style, int id) {
        // Every control starts as a 10 by 10 box at the origin; Layout gives the real places once
        // all exist.
        return AddControl(window_, className, text, style, id, font_.Get(), RECT{0, 0, 10, 10}, exStyle);
    };
    const HWND filter = add(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, FilterId);
    // TRUE keeps the hint shown even while the empty box has the focus.
    SendMessageW(filter, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(ToWide(UserText::HistoryFilterHint).c_str()));
    add(0, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, ProblemId);
    AddReportList(window_, ListId, font_.Get(),
                  {UserText::HistoryTimeColumn, UserText::HistoryServiceColumn, UserText::HistoryShortColumn,
                   UserText::HistorySourceColumn},
                  ColumnWidths, dpi_);
    const HWND copied = add(0, L"STATIC", ToWide(UserText::HistoryCopied).c_str(), SS_LEFT | SS_CENTERIMAGE, CopiedId);
    // Hidden until a copy succeeds.
    ShowWindow(copied, SW_HIDE);
    // Enter copies (the default button); clearing is never what a stray
    // Enter does.
    add(0, L"BUTTON", ToWide(UserText::HistoryCopy).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON, CopyId);
    add(0, L"BUTTON", ToWide(UserText::HistoryClear).c_str(), WS_TABSTOP | BS_PUSHBUTTON, ClearId);
    add(0, L"BUTTON", ToWide(UserText::Close).c_str(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);

    // The client is asked for at 560 by 320 scaled to dpi_; at 192 DPI, twice 96, that is 1120 by
    // 640. The frame is sized around it before the dialog is centred.
    const SIZE frame = FrameSizeAround(window_, Scaled(ClientWidthAt96, dpi_), Scaled(ClientHeightAt96, dpi_), dpi_);
    CentreOverOwner(window_, frame);
    Layout();
}

void HistoryDialog::SetColumnWidths() { SetListColumnWidths(GetDlgItem(window_, ListId), ColumnWidths, dpi_); }

void HistoryDialog::ChangeDpi(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    // The new font is handed to the controls before it replaces font_, so the old one is released
    // only after no control uses it.
    OwnedFont font = CreateMessageFont(dpi_);
    SetControlsFont(window_, font.Get());
    font_ = std::move(font);
    SetColumnWidths();
    MoveFrameTo(window_, suggested);
    Layout();
}

// Stacks the filter box, the problem line when visible, and the list, with a bottom row under
// them. At 96 DPI in 560 by 320 the filter spans y 12 to 34 and the list starts at 40. The buttons
// sit at 285 (320 - 12 - 23), so the list is 239 high. Close is at x 468, Clear at 382 and Copy at
// 296.
void HistoryDialog::Layout()
{
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = Scaled(Margin, dpi_);
    const int gap = Scaled(Gap, dpi_);
    const int width = client.right - 2 * margin;
    const int buttonWidth = Scaled(ButtonWidth, dpi_);
    const int buttonHeight = Scaled(ButtonHeight, dpi_);
    int top = margin;
    const auto place = [this](int id, int left, int y, int w, int h) {
        SetWindowPos(GetDlgItem(window_, id), nullptr, left, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(FilterId, margin, top, width, Scaled(BoxHeight, dpi_));
    top += Scaled(BoxHeight, dpi_) + gap;
    // Its own flag: before the dialog is shown no control counts as visible.
    if ((GetWindowLongPtrW(GetDlgItem(window_, ProblemId), GWL_STYLE) & WS_VISIBLE) != 0) {
        // As many lines as the words need: the file's path is its point.
        const HWND line = GetDlgItem(window_, ProblemId);
        const std::wstring text = WindowText(line);
        // The width is fixed and the bottom 0; DT_CALCRECT grows the bottom to the height the
        // wrapped text needs.
        RECT needed{0, 0, width, 0};
        HDC context = GetDC(line);
        // The measuring is done in the control's own font, so the height matches what it draws;
        // the old object is put back before the context is released.
        const HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        SelectObject(context, previous);
        ReleaseDC(line, context);
        // At least one line, even for text that measures shorter.
        const int height = std::max(Scaled(LineHeight, dpi_), static_cast<int>(needed.bottom));
        place(ProblemId, margin, top, width, height);
        top += height + gap;
    }
    const int buttonsTop = client.bottom - margin - buttonHeight;
    // The list takes whatever height is left between the upper controls and the button row.
    place(ListId, margin, top, width, buttonsTop - gap - top);
    place(CopiedId, margin, buttonsTop, Scaled(120, dpi_), buttonHeight);
    place(IDCANCEL, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    place(ClearId, client.right - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth, buttonHeight);
    place(CopyId, client.right - margin - 3 * buttonWidth - 2 * gap, buttonsTop, buttonWidth, buttonHeight);
}

void HistoryDialog::Reload()
{
    // The filter box's text goes to the view as UTF-8.
    view_.Reload(WideToUtf8(WindowText(GetDlgItem(window_, FilterId))));
    ShowRows();
}

void HistoryDialog::ShowRows()
{
    const HWND list = GetDlgItem(window_, ListId);
    // Painting is off while every row is rebuilt and comes back on below.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // The copied row goes, and with it the note: deleting rows sends no
    // LVN_ITEMCHANGED.
    HideCopiedNote();
    int row = 0;
    for (const HistoryRow& entry : view_.Rows()) {
        // Column 0 inserts the row, so it must come before the other three cells.
        SetListCell(list, row, 0, Utf8ToWide(entry.time));
        SetListCell(list, row, 1, Utf8ToWide(entry.service));
        SetListCell(list, row, 2, Utf8ToWide(entry.shortUrl));
        SetListCell(list, row, 3, Utf8ToWide(entry.longUrl));
        ++row;
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    if (row > 0) {
        LVITEMW selected{};
        selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        selected.state = LVIS_SELECTED | LVIS_FOCUSED;
        // The first row is selected and focused so Enter copies at once. The state change sends
        // LVN_ITEMCHANGED, which also runs EnableButtons.
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
    }
    // Also reached with no rows, where no LVN_ITEMCHANGED comes.
    EnableButtons();
    // An empty problem hides the line and Layout gives its space back to the list.
    ShowProblem(Utf8ToWide(view_.ProblemText()));
}

int HistoryDialog::SelectedRow() const
{
    // Searching from -1 gives the first selected row, or -1 when none is.
    return static_cast<int>(
        SendMessageW(GetDlgItem(window_, ListId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void HistoryDialog::CopySelected()
{
    const int row = SelectedRow();
    // The row must index the view's rows; -1 and anything past them copy nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= view_.Rows().size()) {
        return;
    }
    // From the view, whole: the list's own text would be cut at its buffer.
    if (CopyToClipboard(window_, Utf8ToWide(view_.Rows()[static_cast<std::size_t>(row)].shortUrl))) {
        ShowWindow(GetDlgItem(window_, CopiedId), SW_SHOW);
        // A second copy sets the same timer id again, which starts the moment over.
        SetTimer(window_, CopiedTimer, CopiedNoteMs, nullptr);
    }
}

void HistoryDialog::HideCopiedNote()
{
    KillTimer(window_, CopiedTimer);
    ShowWindow(GetDlgItem(window_, CopiedId), SW_HIDE);
}

void HistoryDialog::ClearAfterConfirmation()
{
    // MB_DEFBUTTON2 makes No the default, so only an explicit Yes clears.
    if (MessageBoxW(window_, ToWide(UserText::HistoryClearQuestion).c_str(), ToWide(UserText::HistoryClear).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    // The filter text goes along as in Reload; then the list is refilled.
    view_.Clear(WideToUtf8(WindowText(GetDlgItem(window_, FilterId))));
    ShowRows();
}

void HistoryDialog::ShowProblem(const std::wstring& text)
{
    const HWND line = GetDlgItem(window_, ProblemId);
    SetWindowTextW(line, text.c_str());
    ShowWindow(line, text.empty() ? SW_HIDE : SW_SHOW);
    // Whether the line shows decides where the list starts.
    Layout();
}

void HistoryDialog::EnableButtons()
{
    // The view decides, given whether a row is selected.
    EnableWindow(GetDlgItem(window_, CopyId), view_.CanCopy(SelectedRow() >= 0) ? TRUE : FALSE);
    EnableWindow(GetDlgItem(window_, ClearId), view_.CanClear() ? TRUE : FALSE);
}

LRESULT HistoryDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case FilterId:
            // Each edit of the filter rereads the file and refills the list.
            if (HIWORD(wParam) == EN_CHANGE) {
                Reload();
            }
            return 0;
        case IDOK:  // Enter, through IsDialogMessageW
        case CopyId: CopySelected(); return 0;
        case ClearId: ClearAfterConfirmation(); return 0;
        // The object is deleted once the window goes, so nothing after this touches a member.
        case IDCANCEL: DestroyWindow(window_); return 0;
        default: break;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(ListId)) {
            // Any change of item state, a new selection among them: the note no longer fits the
            // selected row.
            if (header->code == LVN_ITEMCHANGED) {
                HideCopiedNote();
                EnableButtons();
            } else if (header->code == NM_DBLCLK) {
                CopySelected();
            }
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        // Only the problem line gets red text; its background stays the dialog's face colour.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, ProblemId)) {
            const auto context = reinterpret_cast<HDC>(wParam);
            SetTextColor(context, RGB(200, 0, 0));
            SetBkMode(context, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_TIMER:
        if (wParam == CopiedTimer) {
            HideCopiedNote();
            return 0;
        }
        break;
    // HIWORD carries the new DPI and lParam the frame the system suggests.
    case WM_DPICHANGED: ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE: DestroyWindow(window_); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tamlo
