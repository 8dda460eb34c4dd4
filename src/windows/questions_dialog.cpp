/*
 * Asks a service's questions in a modal window. Ask registers the class once, creates the window
 * with this object as its creation parameter, and builds one label and one field per question. It
 * then runs the modal loop until OnMessage sets done_. CreateControls makes every control at a
 * placeholder size, sizes and centres the frame from ClientSize, and only then has Layout place
 * them; ChangeDpi repeats the font and placement after a monitor change. Values reads the answers
 * from the live controls after the loop, before the destructor of the stack object destroys the
 * window.
 */
#include "windows/questions_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "text/user_texts.h"
#include "windows/box_text.h"
#include "windows/modal_loop.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

const wchar_t* const DialogClassName = L"TamloShortUrlQuestionsDialog";

// At 96 DPI.
constexpr int Margin = 12;
constexpr int FieldWidth = 320;
constexpr int LabelHeight = 16;
constexpr int LabelGap = 4;
constexpr int FieldHeight = 22;
constexpr int RowGap = 8;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 23;
constexpr int ButtonGap = 6;
// A drop-down list's height includes its open list.
constexpr int OpenListHeight = 160;

// A row is a label over its field: 16 + 4 + 22 = 42 at 96 DPI.
constexpr int RowHeight = LabelHeight + LabelGap + FieldHeight;

}  // namespace

// The dialog lives on Ask's stack, so a window still open when Ask returns is destroyed here
// rather than outliving the object it was created with.
QuestionsDialog::~QuestionsDialog()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

std::optional<Answers> QuestionsDialog::Ask(HWND owner, const std::string& title,
                                            const std::vector<Placeholder>& questions)
{
    // Registration failing, or the window not being created, ends the question with no answers,
    // exactly as a cancel would.
    if (!RegisterWindowClassOnce(DialogClassName, &ObjectWindowProcedure<QuestionsDialog>,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
        return std::nullopt;
    }
    QuestionsDialog dialog(QuestionFields(questions));
    const HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, DialogClassName, Utf8ToWide(title).c_str(),
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
                                        owner, nullptr, GetModuleHandleW(nullptr), &dialog);
    if (window == nullptr) {
        return std::nullopt;
    }
    dialog.CreateControls();
    ShowWindow(window, SW_SHOW);
    // With no questions there is no first field to focus; otherwise the first row's field gets the
    // focus with its whole text selected.
    if (!dialog.fields_.empty()) {
        const HWND first = GetDlgItem(window, FirstFieldId);
        SetFocus(first);
        SendMessageW(first, EM_SETSEL, 0, -1);
    }
    // done_ is what the loop is handed; OnMessage sets it on OK, Cancel or the window closing.
    RunModalLoop(owner, window, dialog.done_);
    // A window destroyed during the loop clears window_ through OnWindowGone, and then there are
    // no controls left to read answers from.
    if (!dialog.answered_ || dialog.window_ == nullptr) {
        return std::nullopt;
    }
    return AnswersOf(questions, dialog.Values());
}

void QuestionsDialog::CreateControls()
{
    dpi_ = GetDpiForWindow(window_);
    font_ = CreateMessageFont(dpi_);
    // Every control starts at a 10 by 10 placeholder; Layout gives each its real place once the
    // frame has its size.
    const auto add = [this](DWORD exStyle, const wchar_t* className, const std::wstring& text, DWORD style, int id) {
        return AddControl(window_, className, text.c_str(), style, id, font_.Get(), RECT{0, 0, 10, 10}, exStyle);
    };
    for (std::size_t row = 0; row < fields_.size(); ++row) {
        const QuestionField& field = fields_[row];
        // Row n's label is FirstLabelId + n and its field is FirstFieldId + n, which Layout and
        // Values find again through GetDlgItem.
        const int id = static_cast<int>(row);
        add(0, L"STATIC", Utf8ToWide(field.label), SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, FirstLabelId + id);
        if (field.choices.empty()) {
            add(WS_EX_CLIENTEDGE, L"EDIT", Utf8ToWide(field.initial), WS_TABSTOP | ES_AUTOHSCROLL, FirstFieldId + id);
            continue;
        }
        const HWND list = add(0, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, FirstFieldId + id);
        for (const std::string& choice : field.choices) {
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToWide(choice).c_str()));
        }
        // A list starts on its first entry, so Values always has a choice to report unless the
        // selection is lost.
        SendMessageW(list, CB_SETCURSEL, 0, 0);
    }
    // Enter answers (the default button); Esc declines.
    add(0, L"BUTTON", ToWide(UserText::QuestionsOk), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    add(0, L"BUTTON", ToWide(UserText::QuestionsCancel), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);

    // The frame is sized from the client area the rows need and centred before Layout runs,
    // because Layout reads the final client rectangle to place the buttons at its bottom right.
    const SIZE client = ClientSize();
    const SIZE frame = FrameSizeAround(window_, client.cx, client.cy, dpi_);
    CentreOverOwner(window_, frame);
    Layout();
}

SIZE QuestionsDialog::ClientSize() const
{
    const int rows = static_cast<int>(fields_.size());
    // std::max keeps zero rows from giving -1 gaps; at 96 DPI, two rows need 2 × 42 + 8 = 92, so
    // the client is 344 × (92 + 36 + 23) = 344 × 151.
    const int rowsHeight = rows * Scaled(RowHeight, dpi_) + std::max(0, rows - 1) * Scaled(RowGap, dpi_);
    return {Scaled(FieldWidth, dpi_) + 2 * Scaled(Margin, dpi_),
            rowsHeight + 3 * Scaled(Margin, dpi_) + Scaled(ButtonHeight, dpi_)};
}

void QuestionsDialog::Layout()
{
    const int margin = Scaled(Margin, dpi_);
    const int width = Scaled(FieldWidth, dpi_);
    const auto place = [this](int id, int left, int top, int w, int h) {
        SetWindowPos(GetDlgItem(window_, id), nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    int top = margin;
    for (std::size_t row = 0; row < fields_.size(); ++row) {
        const int id = static_cast<int>(row);
        place(FirstLabelId + id, margin, top, width, Scaled(LabelHeight, dpi_));
        // The label and gap are scaled as one sum, so the field sits directly below the scaled
        // label height plus gap.
        const int fieldTop = top + Scaled(LabelHeight + LabelGap, dpi_);
        // A drop-down list gets 22 + 160 = 182 at 96 DPI so that its open list has room.
        const int fieldHeight = Scaled(fields_[row].choices.empty() ? FieldHeight : FieldHeight + OpenListHeight, dpi_);
        place(FirstFieldId + id, margin, fieldTop, width, fieldHeight);
        top += Scaled(RowHeight, dpi_) + Scaled(RowGap, dpi_);
    }
    RECT client{};
    GetClientRect(window_, &client);
    const int buttonWidth = Scaled(ButtonWidth, dpi_);
    const int buttonHeight = Scaled(ButtonHeight, dpi_);
    // The buttons are placed from the client's bottom right: at a width of 344, Cancel starts at
    // 344 − 12 − 80 = 252 and OK at 344 − 12 − 160 − 6 = 166.
    const int buttonsTop = client.bottom - margin - buttonHeight;
    place(IDCANCEL, client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
    place(IDOK, client.right - margin - 2 * buttonWidth - Scaled(ButtonGap, dpi_), buttonsTop, buttonWidth,
          buttonHeight);
}

void QuestionsDialog::ChangeDpi(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    // The new font goes to every control before font_ is replaced, so no control is left using the
    // font being replaced.
    OwnedFont font = CreateMessageFont(dpi_);
    SetControlsFont(window_, font.Get());
    font_ = std::move(font);
    MoveFrameTo(window_, suggested);
    Layout();
}

std::vector<std::string> QuestionsDialog::Values() const
{
    std::vector<std::string> values;
    values.reserve(fields_.size());
    for (std::size_t row = 0; row < fields_.size(); ++row) {
        const HWND field = GetDlgItem(window_, FirstFieldId + static_cast<int>(row));
        const std::vector<std::string>& choices = fields_[row].choices;
        if (choices.empty()) {
            values.push_back(WideToUtf8(WindowText(field)));
            continue;
        }
        // The entry as the definition has it, not as the list shows it.
        const LRESULT chosen = SendMessageW(field, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives a negative value when nothing is chosen; that case, or an index past
        // the definition's entries, falls back to the field's initial value.
        values.push_back(chosen >= 0 && static_cast<std::size_t>(chosen) < choices.size()
                             ? choices[static_cast<std::size_t>(chosen)]
                             : fields_[row].initial);
    }
    return values;
}

LRESULT QuestionsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:  // Enter, through IsDialogMessageW, or the button
            answered_ = true;
            done_ = true;
            return 0;
        // Esc reaches here through IsDialogMessageW as IDCANCEL; answered_ stays false, so Ask
        // returns no answers.
        case IDCANCEL: done_ = true; return 0;
        default: break;
        }
        break;
    // The high word of wParam is the new DPI, and lParam points to the frame rectangle the system
    // suggests.
    case WM_DPICHANGED: ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    // The window is not destroyed here: ending the loop is enough, and the destructor removes it
    // afterwards.
    case WM_CLOSE: done_ = true; return 0;
    default: break;
    }
    // Messages not handled above, including other commands and notifications, get the default
    // behaviour.
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tamlo
