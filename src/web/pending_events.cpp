#include "web/pending_events.h"

#include <utility>

namespace tamlo {

namespace {

PendingEventsPump& InstalledPump()
{
    static PendingEventsPump pump;
    return pump;
}

}  // namespace

void InstallPendingEventsPump(PendingEventsPump pump)
{
    InstalledPump() = std::move(pump);
}

void ProcessPendingEvents()
{
    // A copy: what the pump runs may install another pump meanwhile.
    const PendingEventsPump pump = InstalledPump();
    if (pump) {
        pump();
    }
}

}  // namespace tamlo
