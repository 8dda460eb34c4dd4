#pragma once

// The exchange keeps the window alive through ProcessPendingEvents; this is
// the Qt side of it.

#include <QMetaObject>

namespace tamlo {

// Hands every event waiting for the GUI thread to its receiver and returns at
// once when none is waiting. A quit that one of them asks for stays in force
// for the main loop.
void PumpQtEvents();

// Installs PumpQtEvents as the pump while it lives. Meanwhile closing the
// last window ends the running exchanges at once, so the program can end
// without waiting for their servers.
class QtEventPumpInstallation {
public:
    QtEventPumpInstallation();
    ~QtEventPumpInstallation();
    QtEventPumpInstallation(const QtEventPumpInstallation&) = delete;
    QtEventPumpInstallation& operator=(const QtEventPumpInstallation&) = delete;

private:
    QMetaObject::Connection lastWindowClosed_;
};

}  // namespace tamlo
