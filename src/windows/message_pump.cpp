#include "windows/message_pump.h"

#include <windows.h>

#include "web/pending_events.h"

namespace tamlo {

void PumpWindowsMessages()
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
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

WindowsMessagePumpInstallation::WindowsMessagePumpInstallation() { InstallPendingEventsPump(&PumpWindowsMessages); }

WindowsMessagePumpInstallation::~WindowsMessagePumpInstallation() { InstallPendingEventsPump({}); }

}  // namespace tamlo
