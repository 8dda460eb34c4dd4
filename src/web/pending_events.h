#pragma once

// The exchange keeps the window alive by calling ProcessPendingEvents during
// every wait (at least every 50 ms, the first within 50 ms of the call's
// start whatever the request's size) and after every line of the reply's
// header block while it stores the cookies. The web layer knows no window
// toolkit: the application installs the pump; with none installed the call
// does nothing.

#include <cstdint>
#include <functional>

namespace tamlo {

using PendingEventsPump = std::function<void()>;

// Replaces the installed pump; an empty function uninstalls it.
void InstallPendingEventsPump(PendingEventsPump pump);
void ProcessPendingEvents();

// Ends every exchange running at this moment (the window is closing): each
// comes back failed from its next wait. Exchanges started later run as usual.
void EndRunningExchanges();
// Changes with every EndRunningExchanges; an exchange notes it when it starts.
std::uint64_t ExchangeEndingCount();

}  // namespace tamlo
