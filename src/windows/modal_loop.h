#pragma once

// A window of this program made modal: its owner disabled while it is open,
// its keyboard handled as a dialog's.

#include <windows.h>

namespace tamlo {

// Hands on the thread's messages while `dialog` is there and `done` is
// false, with `owner` disabled; gives the owner back as it was. A quit
// message ends the loop and stays for the loop outside.
void RunModalLoop(HWND owner, HWND dialog, const bool& done);

}  // namespace tamlo
