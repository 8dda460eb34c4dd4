#pragma once

// The Qt window program's start-up (app/window_composition.h), used by its
// start and by the end-to-end tests alike. Needs a QApplication.

#include "app/window_composition.h"
#include "qt/event_pump.h"
#include "qt/main_window.h"

namespace tamlo {

// Qt's own loop serves every window: the pump needs nothing of this one.
inline QtEventPumpInstallation InstallPumpFor(MainWindow& /*window*/) { return {}; }

using ProgramComposition = WindowComposition<MainWindow, QtEventPumpInstallation>;

}  // namespace tamlo
