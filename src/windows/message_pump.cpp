/*
 * Moves the thread's waiting messages on to their windows. HandleMessage routes one message, first
 * offering it to IsDialogMessageW for the keyboard window's dialog keys. PumpWindowsMessages
 * drains the queue without waiting and leaves WM_QUIT queued. The installation hands that drain,
 * bound to one keyboard window, to the pending-events exchange while it lives.
 */
#include "windows/message_pump.h"

#include "web/pending_events.h"

namespace tamlo {

void HandleMessage(MSG& message, HWND keyboardWindow)
{
    if (keyboardWindow != nullptr && message.hwnd != nullptr) {
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // The owner test goes one level deep: a window owned by a dialog of keyboardWindow is
        // dispatched without dialog handling.
        if (root != nullptr && (root == keyboardWindow || GetWindow(root, GW_OWNER) == keyboardWindow) &&
            IsDialogMessageW(root, &message) != 0) {
            return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void PumpWindowsMessages(HWND keyboardWindow)
{
    MSG message;
    // Look first, so that a waiting WM_QUIT is never taken.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != 0 && message.message != WM_QUIT) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) == 0) {
            return;
        }
        if (message.message == WM_QUIT) {
            // Posted between the two looks: it goes back for the loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        HandleMessage(message, keyboardWindow);
    }
}

WindowsMessagePumpInstallation::WindowsMessagePumpInstallation(HWND keyboardWindow)
{
    InstallPendingEventsPump([keyboardWindow] { PumpWindowsMessages(keyboardWindow); });
}

WindowsMessagePumpInstallation::~WindowsMessagePumpInstallation() { InstallPendingEventsPump({}); }

}  // namespace tamlo
