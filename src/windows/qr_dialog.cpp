/*
 * Opens a dialog showing the QR picture of an address, the address, a line naming the last saved
 * file, and Save and Close buttons. Open registers the dialog and picture classes and makes the
 * self-owned window; CreateControls then builds the controls, and Arrange sizes and places them
 * from the DPI and font. The picture control paints the dialog's bitmap, reaching the QrDialog
 * through its parent's user data. Save asks for a file and writes those same pixels as PNG.
 */
#include "windows/qr_dialog.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "app/qr_file_name.h"
#include "app/save_folder.h"
#include "windows/png_file.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

const wchar_t* const DialogClassName = L"TamloShortUrlQrDialog";
const wchar_t* const PictureClassName = L"TamloShortUrlQrPicture";

// At 96 DPI.
constexpr int Margin = 12;
constexpr int Gap = 8;
constexpr int LineHeight = 16;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;

// An empty path when the folder is not found; the returned string is freed on failure too, and
// freeing null does nothing.
std::filesystem::path KnownFolder(const KNOWNFOLDERID& id)
{
    PWSTR path = nullptr;
    std::filesystem::path found;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) {
        found = path;
    }
    CoTaskMemFree(path);
    return found;
}

// The width in pixels of `text` in `font`, measured on the window's device context; the earlier
// font is selected back before the context is released.
int TextWidth(HWND window, HFONT font, const std::wstring& text)
{
    HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE size{};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return size.cx;
}

bool RegisterClasses(WNDPROC dialog, WNDPROC picture)
{
    // The dialog class paints in the button-face system colour (index plus one, as class brushes
    // take it); the picture class on white.
    return RegisterWindowClassOnce(DialogClassName, dialog, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) &&
           RegisterWindowClassOnce(PictureClassName, picture, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

std::filesystem::path QrSaveFolder()
{
    return ChooseSaveFolder(KnownFolder(FOLDERID_Pictures), KnownFolder(FOLDERID_Profile));
}

QrDialog::QrDialog(std::wstring address) : address_(std::move(address))
{
    // No picture when the address cannot be made into one; the dialog then shows the too-long
    // notice and Save stays disabled.
    if (const std::optional<QrPicture> picture = QrPictureOf(WideToUtf8(address_))) {
        picture_ = BitmapOf(*picture);
    }
}

HWND QrDialog::Open(HWND owner, const std::wstring& address)
{
    if (!RegisterClasses(&ObjectWindowProcedure<QrDialog>, &QrDialog::PictureProcedure)) {
        return nullptr;
    }
    // From here the window owns this object; when creation fails CreateSelfOwnedDialog has already
    // deleted it.
    auto* dialog = new QrDialog(address);
    const HWND window = CreateSelfOwnedDialog(DialogClassName, ToWide(UserText::QrTitle).c_str(), owner, dialog);
    if (window == nullptr) {
        return nullptr;
    }
    // Controls come after the window, since they need its handle and DPI.
    dialog->CreateControls();
    ShowWindow(window, SW_SHOW);
    return window;
}

void QrDialog::CreateControls()
{
    dpi_ = GetDpiForWindow(window_);
    font_ = CreateMessageFont(dpi_);
    const auto add = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id) {
        return AddControl(window_, className, text, style, id, font_.Get());
    };
    // Both branches use PictureId, so Arrange places whichever control was made.
    if (picture_) {
        add(PictureClassName, L"", 0, PictureId);
    } else {
        add(L"STATIC", ToWide(UserText::QrTooLong).c_str(), SS_CENTER | SS_NOPREFIX, PictureId);
    }
    add(L"EDIT", address_.c_str(), ES_CENTER | ES_READONLY | ES_AUTOHSCROLL, AddressId);
    // Hidden until a save succeeds; a deep path is cut in the middle.
    const HWND saved = add(L"STATIC", L"", SS_CENTER | SS_NOPREFIX | SS_PATHELLIPSIS, SavedId);
    ShowWindow(saved, SW_HIDE);
    const HWND save = add(L"BUTTON", ToWide(UserText::QrSave).c_str(), WS_TABSTOP | BS_PUSHBUTTON, SaveId);
    EnableWindow(save, picture_.has_value() ? TRUE : FALSE);
    add(L"BUTTON", ToWide(UserText::Close).c_str(), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);

    // The controls were made at AddControl's default place; Arrange sizes and places them and
    // returns the client size the frame is built around.
    const SIZE client = Arrange(dpi_, font_.Get(), true);
    const SIZE frame = FrameSizeAround(window_, client.cx, client.cy, dpi_);
    CentreOverOwner(window_, frame);
}

SIZE QrDialog::Arrange(UINT dpi, HFONT font, bool place)
{
    const int margin = Scaled(Margin, dpi);
    const int gap = Scaled(Gap, dpi);
    const int line = Scaled(LineHeight, dpi);
    // Without a picture the width still counts a picture's side at this DPI.
    const int pictureSide = picture_ ? picture_->side : Scaled(QrTargetSide, dpi);
    // Example at 96 DPI: a 200-pixel picture, a 300-pixel address and a 180-pixel notice give
    // width 300 + 24 = 324, content 300.
    const int width = std::max({pictureSide, TextWidth(window_, font, address_),
                                TextWidth(window_, font, ToWide(UserText::QrTooLong))}) +
                      2 * margin;
    const int contentWidth = width - 2 * margin;
    // With place false nothing moves and only the size is computed, as FrameSizeAt needs.
    const auto put = [this, place](int id, int left, int top, int w, int h) {
        if (place) {
            SetWindowPos(GetDlgItem(window_, id), nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    int top = margin;
    if (picture_) {
        put(PictureId, (width - pictureSide) / 2, top, pictureSide, pictureSide);
        top += pictureSide + gap;
    } else {
        put(PictureId, margin, top, contentWidth, line);
        top += line + gap;
    }
    put(AddressId, margin, top, contentWidth, line);
    // Half a gap: the saved line sits close under the address.
    top += line + gap / 2;
    // Its room is kept while it is hidden, so showing it never resizes the dialog.
    put(SavedId, margin, top, contentWidth, line);
    top += line + gap;
    const int buttonWidth = Scaled(ButtonWidth, dpi);
    const int buttonHeight = Scaled(ButtonHeight, dpi);
    // Buttons align right. At width 324 and 96 DPI: Close's left is 324 - 12 - 75 = 237, Save's
    // 324 - 12 - 150 - 8 = 154.
    put(SaveId, width - margin - 2 * buttonWidth - gap, top, buttonWidth, buttonHeight);
    put(IDCANCEL, width - margin - buttonWidth, top, buttonWidth, buttonHeight);
    top += buttonHeight + margin;
    return {width, top};
}

// Measures with a font made for the new DPI and deleted on return, since font_ is still the old
// DPI's.
SIZE QrDialog::FrameSizeAt(UINT dpi)
{
    const OwnedFont font = CreateMessageFont(dpi);
    const SIZE client = Arrange(dpi, font.Get(), false);
    return FrameSizeAround(window_, client.cx, client.cy, dpi);
}

void QrDialog::ChangeDpi(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    // Every control gets the new font before font_ is replaced, so the old font is deleted only
    // once no control uses it.
    OwnedFont font = CreateMessageFont(dpi_);
    SetControlsFont(window_, font.Get());
    font_ = std::move(font);
    // This frame follows the size WM_GETDPISCALEDSIZE answered, so the controls fit it.
    MoveFrameTo(window_, suggested);
    Arrange(dpi_, font_.Get(), true);
}

void QrDialog::Save()
{
    if (!picture_) {
        return;
    }
    // The proposed name comes first; the zero padding is room for the dialog to write the chosen
    // path, MAX_PATH * 4 characters in all.
    std::wstring file = Utf8ToWide(QrFileName(WideToUtf8(address_)));
    file.resize(MAX_PATH * 4, L'\0');
    const std::wstring folder = QrSaveFolder().wstring();
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = window_;
    // The filter's name and pattern, each ended by a zero, then a zero to end the list.
    const std::wstring filter = ToWide(UserText::QrPngFiles) + L'\0' + L"*.png" + L'\0';
    const std::wstring title = ToWide(UserText::QrSaveTitle);
    choice.lpstrFilter = filter.c_str();
    choice.lpstrFile = file.data();
    choice.nMaxFile = static_cast<DWORD>(file.size());
    // An empty folder leaves the starting folder to the save dialog.
    choice.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    choice.lpstrTitle = title.c_str();
    choice.lpstrDefExt = L"png";
    choice.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Zero on cancel or error: nothing is written and the saved line stays as it was.
    if (GetSaveFileNameW(&choice) == 0) {
        return;
    }
    // c_str stops at the first zero, dropping the padding.
    const std::filesystem::path path(file.c_str());
    const HWND saved = GetDlgItem(window_, SavedId);
    if (!WritePngFile(path, picture_->side, picture_->side, picture_->bgra)) {
        // A failed save hides an earlier success line, so it cannot name the wrong file.
        ShowWindow(saved, SW_HIDE);
        MessageBoxW(window_, (ToWide(UserText::QrCannotSave) + path.wstring()).c_str(),
                    ToWide(UserText::QrTitle).c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    // Only a successful save remembers its folder for the next one.
    RememberSaveFolder(path.parent_path());
    SetWindowTextW(saved, (ToWide(UserText::QrSavedTo) + path.wstring()).c_str());
    ShowWindow(saved, SW_SHOW);
}

LRESULT CALLBACK QrDialog::PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // The picture control has no object of its own; the parent's user data holds the dialog,
        // set by ObjectWindowProcedure and cleared to null at WM_NCDESTROY.
        auto* self = reinterpret_cast<QrDialog*>(GetWindowLongPtrW(GetAncestor(window, GA_PARENT), GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC context = BeginPaint(window, &paint);
        if (self != nullptr && self->picture_) {
            // The very pixels that are saved, one to one.
            const QrBitmap& picture = *self->picture_;
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof format.bmiHeader;
            format.bmiHeader.biWidth = picture.side;
            // A negative height makes the rows top-down, as the buffer holds them.
            format.bmiHeader.biHeight = -picture.side;
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
            // Drawn one to one at the control's top left; Arrange sizes the control to exactly the
            // picture's side.
            SetDIBitsToDevice(context, 0, 0, static_cast<DWORD>(picture.side), static_cast<DWORD>(picture.side), 0, 0,
                              0, static_cast<UINT>(picture.side), picture.bgra.data(), &format, DIB_RGB_COLORS);
        }
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT QrDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == SaveId && HIWORD(wParam) == BN_CLICKED) {
            Save();
            return 0;
        }
        // IDCANCEL comes from the Close button, and from Esc when the loop hands keys through
        // IsDialogMessageW.
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(window_);
            return 0;
        }
        break;
    case WM_GETDPISCALEDSIZE:
        // Asked before WM_DPICHANGED; its suggested frame is then this size.
        *reinterpret_cast<SIZE*>(lParam) = FrameSizeAt(static_cast<UINT>(wParam));
        return TRUE;
    // The high word of wParam is the new DPI; lParam points to the suggested frame.
    case WM_DPICHANGED: ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE: DestroyWindow(window_); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tamlo
