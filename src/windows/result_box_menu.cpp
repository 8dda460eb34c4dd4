// The result boxes' context menu of the main window: the box's own entries,
// the QR code for a short address, the history and the services.
#include <windowsx.h>

#include "app/history_recording.h"
#include "app/services_view.h"
#include "services/short_address.h"
#include "windows/box_text.h"
#include "windows/history_dialog.h"
#include "windows/main_window.h"
#include "windows/qr_dialog.h"
#include "windows/wide_text.h"

namespace tamlo {

OwnedMenu MainWindow::ResultBoxMenu(HWND box) const
{
    OwnedMenu menu(CreatePopupMenu());
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool hasText = GetWindowTextLengthW(box) > 0;
    // A read-only box's own entries, as the Linux window's menu has them.
    AppendMenuW(menu.Get(), MF_STRING | (start != end ? MF_ENABLED : MF_GRAYED), MenuCopy,
                ToWide(UserText::MenuCopy).c_str());
    AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu.Get(), MF_STRING | (hasText ? MF_ENABLED : MF_GRAYED), MenuSelectAll,
                ToWide(UserText::MenuSelectAll).c_str());
    AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    // Only a short address goes on into a QR code: not the fallback text,
    // nor whatever else a reply held.
    if (IsShortAddress(GetBoxText(box))) {
        AppendMenuW(menu.Get(), MF_STRING, MenuQrCode, ToWide(UserText::MenuQrCode).c_str());
    }
    if (history_ != nullptr) {
        AppendMenuW(menu.Get(), MF_STRING, MenuHistory, ToWide(UserText::MenuHistory).c_str());
    }
    // Without a services folder there is nowhere to keep a service.
    if (services_ != nullptr && services_->HasFolder()) {
        AppendMenuW(menu.Get(), MF_STRING, MenuServices, ToWide(UserText::MenuServices).c_str());
    }
    return menu;
}

void MainWindow::ShowResultBoxMenu(HWND box, LPARAM at)
{
    POINT where{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    // Not `at == -1`: on 64-bit Windows the two -1 words make 0xFFFFFFFF.
    if (where.x == -1 && where.y == -1) {
        // From the keyboard (Shift+F10, the menu key): at the box.
        RECT rect{};
        GetWindowRect(box, &rect);
        where = {rect.left + 4, rect.bottom};
    }
    SetFocus(box);
    menuBox_ = box;
    const OwnedMenu menu = ResultBoxMenu(box);
    TrackPopupMenu(menu.Get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, where.x, where.y, 0, window_, nullptr);
}

void MainWindow::RunMenuCommand(int id)
{
    const HWND box = menuBox_;
    if (box == nullptr || IsWindow(box) == 0) {
        return;
    }
    switch (id) {
    case MenuCopy: SendMessageW(box, WM_COPY, 0, 0); break;
    case MenuSelectAll: SendMessageW(box, EM_SETSEL, 0, -1); break;
    case MenuQrCode: QrDialog::Open(window_, WindowText(box)); break;
    case MenuHistory:
        if (history_ != nullptr) {
            HistoryDialog::Open(window_, *history_, recording_->LastRecordingProblem());
        }
        break;
    case MenuServices: OpenServices(); break;
    default: break;
    }
}

}  // namespace tamlo
