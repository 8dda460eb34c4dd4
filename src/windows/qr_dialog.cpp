#include "windows/qr_dialog.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <system_error>

#include "app/qr_file_name.h"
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

std::filesystem::path& LastSaveFolder()
{
    static std::filesystem::path folder;
    return folder;
}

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

bool IsFolder(const std::filesystem::path& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

int TextWidth(HWND window, const std::wstring& text)
{
    HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return size.cx;
}

bool RegisterClasses(WNDPROC dialog, WNDPROC picture)
{
    return RegisterWindowClassOnce(DialogClassName, dialog, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) &&
           RegisterWindowClassOnce(PictureClassName, picture, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

std::filesystem::path QrSaveFolder()
{
    // A folder removed since would leave the save dialog wherever it likes.
    if (IsFolder(LastSaveFolder())) {
        return LastSaveFolder();
    }
    std::filesystem::path pictures = KnownFolder(FOLDERID_Pictures);
    if (IsFolder(pictures)) {
        return pictures;
    }
    return KnownFolder(FOLDERID_Profile);
}

QrDialog::QrDialog(std::wstring address) : address_(std::move(address))
{
    const std::string utf8 = WideToUtf8(address_);
    picture_ = QrCodePicture(utf8, QrPixelsPerModule(utf8));
}

HWND QrDialog::Open(HWND owner, const std::wstring& address)
{
    if (!RegisterClasses(&ObjectWindowProcedure<QrDialog>, &QrDialog::PictureProcedure)) {
        return nullptr;
    }
    auto* dialog = new QrDialog(address);
    const HWND window = CreateSelfOwnedDialog(DialogClassName, L"二维码", owner, dialog);
    if (window == nullptr) {
        return nullptr;
    }
    dialog->CreateControls();
    ShowWindow(window, SW_SHOW);
    return window;
}

void QrDialog::CreateControls()
{
    const UINT dpi = GetDpiForWindow(window_);
    const int margin = Scaled(Margin, dpi);
    const int gap = Scaled(Gap, dpi);
    const int line = Scaled(LineHeight, dpi);
    const int pictureSide = picture_ ? picture_->side : Scaled(240, dpi);
    const std::wstring tooLong = L"网址太长，无法生成二维码";
    const int width = std::max({pictureSide, TextWidth(window_, address_), TextWidth(window_, tooLong)}) + 2 * margin;
    const int contentWidth = width - 2 * margin;
    int top = margin;

    const auto add = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id, int left, int y, int w,
                            int h) {
        return AddControl(window_, className, text, style, id, RECT{left, y, left + w, y + h});
    };
    if (picture_) {
        add(PictureClassName, L"", 0, PictureId, (width - pictureSide) / 2, top, pictureSide, pictureSide);
        top += pictureSide + gap;
    } else {
        add(L"STATIC", tooLong.c_str(), SS_CENTER | SS_NOPREFIX, PictureId, margin, top, contentWidth, line);
        top += line + gap;
    }
    add(L"EDIT", address_.c_str(), ES_CENTER | ES_READONLY | ES_AUTOHSCROLL, AddressId, margin, top, contentWidth,
        line);
    top += line + gap / 2;
    // Hidden until a save succeeds; a deep path is cut in the middle.
    const HWND saved =
        add(L"STATIC", L"", SS_CENTER | SS_NOPREFIX | SS_PATHELLIPSIS, SavedId, margin, top, contentWidth, line);
    ShowWindow(saved, SW_HIDE);
    top += line + gap;
    const int buttonWidth = Scaled(ButtonWidth, dpi);
    const int buttonHeight = Scaled(ButtonHeight, dpi);
    const HWND save = add(L"BUTTON", L"保存…", WS_TABSTOP | BS_PUSHBUTTON, SaveId,
                          width - margin - 2 * buttonWidth - gap, top, buttonWidth, buttonHeight);
    EnableWindow(save, picture_.has_value() ? TRUE : FALSE);
    add(L"BUTTON", L"关闭", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, width - margin - buttonWidth, top, buttonWidth,
        buttonHeight);
    top += buttonHeight + margin;

    RECT frame{0, 0, width, top};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), dpi);
    // Over the middle of its owner.
    RECT owner{};
    GetWindowRect(GetWindow(window_, GW_OWNER), &owner);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, std::max(0, static_cast<int>(owner.left + owner.right - frameWidth) / 2),
                 std::max(0, static_cast<int>(owner.top + owner.bottom - frameHeight) / 2), frameWidth, frameHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void QrDialog::Save()
{
    if (!picture_) {
        return;
    }
    std::wstring file = Utf8ToWide(QrFileName(WideToUtf8(address_)));
    file.resize(MAX_PATH * 4, L'\0');
    const std::wstring folder = QrSaveFolder().wstring();
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = window_;
    choice.lpstrFilter = L"PNG 图片 (*.png)\0*.png\0";
    choice.lpstrFile = file.data();
    choice.nMaxFile = static_cast<DWORD>(file.size());
    choice.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    choice.lpstrTitle = L"保存二维码";
    choice.lpstrDefExt = L"png";
    choice.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (GetSaveFileNameW(&choice) == 0) {
        return;
    }
    const std::filesystem::path path(file.c_str());
    const HWND saved = GetDlgItem(window_, SavedId);
    if (!WritePngFile(path, picture_->side, picture_->side, picture_->bgra)) {
        ShowWindow(saved, SW_HIDE);
        MessageBoxW(window_, (L"无法保存文件：" + path.wstring()).c_str(), L"二维码", MB_OK | MB_ICONWARNING);
        return;
    }
    LastSaveFolder() = path.parent_path();
    SetWindowTextW(saved, (L"已保存到 " + path.wstring()).c_str());
    ShowWindow(saved, SW_SHOW);
}

LRESULT CALLBACK QrDialog::PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        auto* self = reinterpret_cast<QrDialog*>(GetWindowLongPtrW(GetAncestor(window, GA_PARENT), GWLP_USERDATA));
        PAINTSTRUCT paint;
        HDC context = BeginPaint(window, &paint);
        if (self != nullptr && self->picture_) {
            // The very pixels that are saved, one to one.
            const QrPicture& picture = *self->picture_;
            BITMAPINFO format{};
            format.bmiHeader.biSize = sizeof format.bmiHeader;
            format.bmiHeader.biWidth = picture.side;
            format.bmiHeader.biHeight = -picture.side;
            format.bmiHeader.biPlanes = 1;
            format.bmiHeader.biBitCount = 32;
            format.bmiHeader.biCompression = BI_RGB;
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
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(window_);
            return 0;
        }
        break;
    case WM_CLOSE: DestroyWindow(window_); return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace tamlo
