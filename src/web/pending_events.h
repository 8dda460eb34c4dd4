#pragma once

// The exchange keeps the window alive by calling ProcessPendingEvents before
// every read and after every cookie line. The web layer knows no window
// toolkit: the application installs the pump; with none installed the call
// does nothing.

#include <functional>

namespace tamlo {

using PendingEventsPump = std::function<void()>;

// Replaces the installed pump; an empty function uninstalls it.
void InstallPendingEventsPump(PendingEventsPump pump);
void ProcessPendingEvents();

}  // namespace tamlo
