/*
 * Runs a nested GetMessageW loop for one modal window, handing its keys through HandleMessage, and
 * gives the owner back the enabled state it had before.
 */
#include "windows/modal_loop.h"

#include "windows/message_pump.h"

namespace tamlo {

void RunModalLoop(HWND owner, HWND dialog, const bool& done)
{
    const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner) != 0;
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    MSG message;
    while (!done && IsWindow(dialog) != 0) {
        const BOOL taken = GetMessageW(&message, nullptr, 0, 0);
        // WM_QUIT was taken: it is posted again with its exit code so the outer loop ends too.
        if (taken == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (taken < 0) {
            break;
        }
        HandleMessage(message, dialog);
    }
    // Enabled before the dialog goes, so the activation returns to the owner.
    if (ownerWasEnabled && IsWindow(owner) != 0) {
        EnableWindow(owner, TRUE);
    }
}

}  // namespace tamlo
