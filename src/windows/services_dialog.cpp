/*
 * Lists the services of a ServicesView and adds or removes them in a modal window. Run creates the
 * window with this object as its creation parameter, fills the list through ShowRows, and runs the
 * modal loop until OnMessage sets done_. It returns changed_, which Add and RemoveAfterQuestion
 * set only when the view reports no problem. ShowRows copies the view's rows into rows_, the list
 * that SelectedRow's index is checked against and that RemoveAfterQuestion takes the name from;
 * every change to the view ends with ShowRows, so the list and rows_ stay in step.
 */
#include "windows/services_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "windows/list_view.h"
#include "windows/modal_loop.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

const wchar_t* const DialogClassName = L"TamloShortUrlServicesDialog";

// At 96 DPI.
constexpr int ClientWidthAt96 = 560;
constexpr int ClientHeightAt96 = 300;
constexpr int Margin = 12;
constexpr int Gap = 6;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 23;
// Name, file and host columns at 96 DPI, in the order AddReportList is given their headers.
constexpr std::array<int, 3> ColumnWidths = {130, 270, 120};
// Room for any path the file dialog gives.
constexpr std::size_t PathCharacters = 32768;

// The class name confirms that a window handle really is this dialog before its user data is read
// as a ServicesDialog pointer.
bool IsServicesDialog(HWND window)
{
    wchar_t name[64] = {};
    // A 64-character buffer holds this dialog's class name; a longer name is cut short and cannot
    // match.
    GetClassNameW(window, name, 64);
    return std::wstring_view(name) == DialogClassName;
}

}  // namespace

// The dialog lives on Run's stack, so a window still open when Run returns is destroyed here
// rather than outliving this object.
ServicesDialog::~ServicesDialog()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

// No window class or no window means no dialog, and Run then reports that nothing changed.
bool ServicesDialog::Run(HWND owner, ServicesView& view)
{
    if (!RegisterWindowClassOnce(DialogClassName, &ObjectWindowProcedure<ServicesDialog>,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
        return false;
    }
    ServicesDialog dialog(view);
    const HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, DialogClassName, ToWide(UserText::ServicesTitle).c_str(),
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                                        owner, nullptr, GetModuleHandleW(nullptr), &dialog);
    if (window == nullptr) {
        return false;
    }
    dialog.CreateControls();
    // The rows are filled before the window is shown, so the list or its "none" note appears at
    // once.
    dialog.ShowRows();
    ShowWindow(window, SW_SHOW);
    RunModalLoop(owner, window, dialog.done_);
    return dialog.changed_;
}

void ServicesDialog::AddFile(HWND dialog, const std::filesystem::path& file)
{
    // A null handle or some other window's handle is ignored rather than having its user data
    // read.
    if (dialog == nullptr || !IsServicesDialog(dialog)) {
        return;
    }
    // The object pointer comes from the window's user data; while that is still null, nothing is
    // added.
    if (auto* self = reinterpret_cast<ServicesDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA))) {
        self->Add(file);
    }
}

void ServicesDialog::CreateControls()
{
    dpi_ = GetDpiForWindow(window_);
    font_ = CreateMessageFont(dpi_);
    const auto add = [this](DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int id) {
        return AddControl(window_, className, text.c_str(), style, id, font_.Get(), RECT{0, 0, 10, 10}, exStyle);
    };
    // The list is created at the column widths for dpi_, which SetColumnWidths applies again after
    // a DPI change.
    AddReportList(window_, ListId, font_.Get(),
                  {UserText::ServicesNameColumn, UserText::ServicesFileColumn, UserText::ServicesHostColumn},
                  ColumnWidths, dpi_);
    // In the list's place while there is nothing to list.
    add(WS_EX_CLIENTEDGE, L"STATIC", ToWide(UserText::ServicesNone), SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, NoneId);
    add(0, L"BUTTON", ToWide(UserText::ServicesAdd), WS_TABSTOP | BS_PUSHBUTTON, AddId);
    add(0, L"BUTTON", ToWide(UserText::ServicesRemove), WS_TABSTOP | BS_PUSHBUTTON, RemoveId);
    add(0, L"BUTTON", ToWide(UserText::Close), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);

    // The frame is sized around a fixed client area, 560 × 300 at 96 DPI, and centred before
    // Layout reads that client rectangle.
    const SIZE frame = FrameSizeAround(window_, Scaled(ClientWidthAt96, dpi_), Scaled(ClientHeightAt96, dpi_), dpi_);
    CentreOverOwner(window_, frame);
    Layout();
}

void ServicesDialog::SetColumnWidths() { SetListColumnWidths(GetDlgItem(window_, ListId), ColumnWidths, dpi_); }

void ServicesDialog::ChangeDpi(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    OwnedFont font = CreateMessageFont(dpi_);
    SetControlsFont(window_, font.Get());
    // The new font reaches every control before font_ is replaced, so no control is left using the
    // font being replaced.
    font_ = std::move(font);
    SetColumnWidths();
    MoveFrameTo(window_, suggested);
    Layout();
}

void ServicesDialog::Layout()
{
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = Scaled(Margin, dpi_);
    const int gap = Scaled(Gap, dpi_);
    const int buttonWidth = Scaled(ButtonWidth, dpi_);
    const int buttonHeight = Scaled(ButtonHeight, dpi_);
    const auto place = [this](int id, int left, int top, int width, int height) {
        SetWindowPos(GetDlgItem(window_, id), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const int buttonsTop = client.bottom - margin - buttonHeight;
    // The list and its "none" note take the same rectangle; ShowRows shows exactly one of them.
    for (const int id : {ListId, NoneId}) {
        // At 96 DPI in a 560 × 300 client, the buttons' top is 300 − 12 − 23 = 265, so the list is
        // 536 wide and 265 − 6 − 12 = 247 high.
        place(id, margin, margin, client.right - 2 * margin, buttonsTop - gap - margin);
    }
    place(IDCANCEL, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    place(RemoveId, client.right - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth, buttonHeight);
    // Buttons are laid out right to left: Close at 468, Remove at 382 and Add at 296 at 96 DPI.
    place(AddId, client.right - margin - 3 * buttonWidth - 2 * gap, buttonsTop, buttonWidth, buttonHeight);
}

void ServicesDialog::ShowRows()
{
    // rows_ keeps the rows as listed, so a row index from the list maps to a service name.
    rows_ = view_.Rows();
    const HWND list = GetDlgItem(window_, ListId);
    // Redrawing is switched off while the list is emptied and refilled, then switched back on once
    // every cell is set.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (const ServicesView::Row& service : rows_) {
        SetListCell(list, row, 0, Utf8ToWide(service.name));
        SetListCell(list, row, 1, Utf8ToWide(service.file));
        SetListCell(list, row, 2, Utf8ToWide(service.host));
        ++row;
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ShowWindow(list, rows_.empty() ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(window_, NoneId), rows_.empty() ? SW_SHOW : SW_HIDE);
    // A refill drops the selection, so Remove is re-enabled or disabled to match.
    EnableButtons();
}

int ServicesDialog::SelectedRow() const
{
    // Starting from −1 searches from the first item; the result is −1 when no row is selected.
    return static_cast<int>(
        SendMessageW(GetDlgItem(window_, ListId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ServicesDialog::EnableButtons()
{
    const int row = SelectedRow();
    // The index is checked against rows_ as well, so a row the list has but rows_ lacks does not
    // count as selected.
    const bool selected = row >= 0 && static_cast<std::size_t>(row) < rows_.size();
    const HWND remove = GetDlgItem(window_, RemoveId);
    if (!selected && GetFocus() == remove) {
        // A disabled button keeps no focus: Tab and Esc would stop working.
        SetFocus(GetDlgItem(window_, AddId));
    }
    EnableWindow(remove, selected ? TRUE : FALSE);
}

void ServicesDialog::ChooseAndAdd()
{
    std::wstring filter = ToWide(UserText::ServicesDefinitionFiles);
    filter.push_back(L'\0');
    filter += L"*.sxcu";
    // The filter is description, NUL, pattern, NUL, then the string's own terminator, which makes
    // the double NUL that ends the list.
    filter.push_back(L'\0');  // and c_str's own: the list's end
    const std::wstring title = ToWide(UserText::ServicesAddTitle);
    // A buffer of all NULs gives the dialog no starting file name and leaves room for any path it
    // returns.
    std::wstring chosen(PathCharacters, L'\0');
    OPENFILENAMEW open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = window_;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = chosen.data();
    open.nMaxFile = static_cast<DWORD>(chosen.size());
    open.lpstrTitle = title.c_str();
    // A name typed without an extension gets ".sxcu".
    open.lpstrDefExt = L"sxcu";
    // The current directory is left as it was, and only an existing file in an existing folder is
    // accepted.
    open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // A zero result covers both the user cancelling and the dialog failing; in either case nothing
    // is added and nothing is said.
    if (GetOpenFileNameW(&open) == 0) {
        return;
    }
    // c_str stops the path at the first NUL, dropping the unused rest of the buffer.
    Add(std::filesystem::path(chosen.c_str()));
}

void ServicesDialog::Add(const std::filesystem::path& file)
{
    // The view reports a problem as text; the dialog then shows it and leaves both the list and
    // changed_ as they were.
    if (const std::optional<std::string> problem = view_.Add(file)) {
        Tell(*problem, UserText::ServicesAddTitle);
        return;
    }
    changed_ = true;
    ShowRows();
}

void ServicesDialog::RemoveAfterQuestion()
{
    const int row = SelectedRow();
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return;
    }
    // The name is taken before the question, from the row as it was listed when chosen.
    const std::string name = rows_[static_cast<std::size_t>(row)].name;
    // MB_DEFBUTTON2 makes "No" the default, so pressing Enter keeps the service.
    if (MessageBoxW(window_, Utf8ToWide(ServicesView::RemoveQuestion(name)).c_str(),
                    ToWide(UserText::ServicesRemove).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    if (const std::optional<std::string> problem = view_.Remove(name)) {
        Tell(*problem, UserText::ServicesRemove);
    } else {
        changed_ = true;
    }
    // The list is reread even after a failure, so it shows what the view now holds.
    ShowRows();
}

void ServicesDialog::Tell(const std::string& problem, UserText caption)
{
    MessageBoxW(window_, Utf8ToWide(problem).c_str(), ToWide(caption).c_str(), MB_OK | MB_ICONWARNING);
}

LRESULT ServicesDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case AddId: ChooseAndAdd(); return 0;
        case RemoveId: RemoveAfterQuestion(); return 0;
        case IDCANCEL: done_ = true; return 0;
        default: break;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only item changes from the list reach EnableButtons, which includes selection changes.
        if (header->idFrom == static_cast<UINT_PTR>(ListId) && header->code == LVN_ITEMCHANGED) {
            EnableButtons();
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window_, NoneId)) {
            // As an empty list looks: grey words on the list's white.
            const auto context = reinterpret_cast<HDC>(wParam);
            SetTextColor(context, GetSysColor(COLOR_GRAYTEXT));
            SetBkColor(context, GetSysColor(COLOR_WINDOW));
            // The brush returned is a system colour brush, which the dialog does not delete.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_DPICHANGED: ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    // Closing only ends the loop; the window stays until the destructor removes it, and changed_
    // is still returned.
    case WM_CLOSE: done_ = true; return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tamlo
