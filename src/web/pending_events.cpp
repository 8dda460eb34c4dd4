#include "web/pending_events.h"

#include <utility>

namespace tamlo {

namespace {

PendingEventsPump& InstalledPump()
{
    static PendingEventsPump pump;
    return pump;
}

std::uint64_t& EndingCount()
{
    static std::uint64_t count = 0;
    return count;
}

}  // namespace

void InstallPendingEventsPump(PendingEventsPump pump) { InstalledPump() = std::move(pump); }

void ProcessPendingEvents()
{
    // A copy: what the pump runs may install another pump meanwhile.
    const PendingEventsPump pump = InstalledPump();
    if (pump) {
        pump();
    }
}

void EndRunningExchanges() { ++EndingCount(); }

std::uint64_t ExchangeEndingCount() { return EndingCount(); }

}  // namespace tamlo
