#pragma once

// The Win32 window program's start-up (app/window_composition.h), used by
// RunWindowProgram and by the window's tests alike.

#include "app/window_composition.h"
#include "windows/main_window.h"
#include "windows/message_pump.h"

namespace tamlo {

// The pump hands the main window's keyboard messages to its dialog handling.
inline WindowsMessagePumpInstallation InstallPumpFor(MainWindow& window)
{
    return WindowsMessagePumpInstallation(window.Handle());
}

using ProgramComposition = WindowComposition<MainWindow, WindowsMessagePumpInstallation>;

}  // namespace tamlo
