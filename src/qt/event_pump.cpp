#include "qt/event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include "web/pending_events.h"

namespace tamlo {

void PumpQtEvents()
{
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // Without WaitForMoreEvents this never blocks. Qt's quit does not travel
    // as an event here: it marks the running loops as done, and the main loop
    // sees that once the command has returned. Deferred deletions stay with
    // the loop that posted them, so nothing is deleted under a running slot.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QtEventPumpInstallation::QtEventPumpInstallation()
{
    InstallPendingEventsPump(&PumpQtEvents);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        lastWindowClosed_ = QObject::connect(application, &QGuiApplication::lastWindowClosed, &EndRunningExchanges);
    }
}

QtEventPumpInstallation::~QtEventPumpInstallation()
{
    QObject::disconnect(lastWindowClosed_);
    InstallPendingEventsPump({});
}

}  // namespace tamlo
