#pragma once

// "二维码…": the short address of a result box as a QR code, for a phone to
// read off the screen or from a saved PNG file. A window of its own, owned by
// the main window, that deletes itself when it closes.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "windows/message_font.h"
#include "windows/object_window.h"
#include "windows/qr_picture.h"

namespace tamlo {

class QrDialog {
public:
    // The controls, for whoever drives the dialog (the tests).
    static constexpr int PictureId = 10;
    static constexpr int AddressId = 11;
    static constexpr int SavedId = 12;
    static constexpr int SaveId = 13;

    // Opens the dialog for `address` (UTF-16) and returns its window.
    static HWND Open(HWND owner, const std::wstring& address);

    QrDialog(const QrDialog&) = delete;
    QrDialog& operator=(const QrDialog&) = delete;

private:
    explicit QrDialog(std::wstring address);
    friend LRESULT CALLBACK ObjectWindowProcedure<QrDialog>(HWND, UINT, WPARAM, LPARAM);
    void OnWindowGone() { delete this; }
    static LRESULT CALLBACK PictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // The client area the controls need at `dpi` in `font`, the picture
    // pixel for pixel; with `place`, they are placed there too.
    SIZE Arrange(UINT dpi, HFONT font, bool place);
    // The frame the dialog needs at `dpi`: the picture does not grow with
    // the DPI, so the system's linear scaling would not fit it.
    SIZE FrameSizeAt(UINT dpi);
    // Moved to a monitor of `dpi`: new fonts and places, in the frame the
    // system suggests.
    void ChangeDpi(UINT dpi, const RECT& suggested);
    // What "保存…" does: the save dialog in QrSaveFolder(), proposing a name
    // made from the address; a name without an extension gets ".png".
    // Success is said by the line under the code, a failure by a message.
    void Save();

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    OwnedFont font_;
    std::wstring address_;
    std::optional<QrBitmap> picture_;
};

// Where the save dialog opens: the folder saved to last in this run while it
// is still there, else the user's Pictures folder, else the profile folder.
std::filesystem::path QrSaveFolder();

}  // namespace tamlo
