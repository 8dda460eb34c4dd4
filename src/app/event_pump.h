#pragma once

// The exchange keeps the window alive through ProcessPendingEvents; this is
// the Qt side of it.

namespace tamlo {

// Hands every event waiting for the GUI thread to its receiver and returns at
// once when none is waiting. A quit that one of them asks for stays in force
// for the main loop.
void PumpQtEvents();

// Installs PumpQtEvents as the pump while it lives.
class QtEventPumpInstallation {
public:
    QtEventPumpInstallation();
    ~QtEventPumpInstallation();
    QtEventPumpInstallation(const QtEventPumpInstallation&) = delete;
    QtEventPumpInstallation& operator=(const QtEventPumpInstallation&) = delete;
};

}  // namespace tamlo
