#pragma once

// The exchange keeps the windows of the thread alive through
// ProcessPendingEvents; this is the Windows side of it, and the message
// loop's own step.

#include <windows.h>

namespace tamlo {

// Hands one taken message on: through IsDialogMessageW when it is meant for
// `keyboardWindow`, a window it owns (its dialogs) or one of their controls
// (Tab, Shift+Tab, Enter and Esc as in a dialog), else translated and
// dispatched.
void HandleMessage(MSG& message, HWND keyboardWindow);

// Takes and hands on every message waiting in the thread's queue, until the
// queue is empty or the next message is WM_QUIT, which stays in the queue
// for the message loop. Never waits for a message.
void PumpWindowsMessages(HWND keyboardWindow = nullptr);

// Installs PumpWindowsMessages as the pump while it lives.
class WindowsMessagePumpInstallation {
public:
    explicit WindowsMessagePumpInstallation(HWND keyboardWindow = nullptr);
    ~WindowsMessagePumpInstallation();
    WindowsMessagePumpInstallation(const WindowsMessagePumpInstallation&) = delete;
    WindowsMessagePumpInstallation& operator=(const WindowsMessagePumpInstallation&) = delete;
};

}  // namespace tamlo
