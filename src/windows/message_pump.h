#pragma once

// The exchange keeps the windows of the thread alive through
// ProcessPendingEvents; this is the Windows side of it.

namespace tamlo {

// Takes, translates and dispatches every message waiting in the thread's
// queue, until the queue is empty or the next message is WM_QUIT, which
// stays in the queue for the message loop. Never waits for a message.
void PumpWindowsMessages();

// Installs PumpWindowsMessages as the pump while it lives.
class WindowsMessagePumpInstallation {
public:
    WindowsMessagePumpInstallation();
    ~WindowsMessagePumpInstallation();
    WindowsMessagePumpInstallation(const WindowsMessagePumpInstallation&) = delete;
    WindowsMessagePumpInstallation& operator=(const WindowsMessagePumpInstallation&) = delete;
};

}  // namespace tamlo
