#pragma once

// When a record was made, as every list of the history shows it: the command
// line's --history and both windows' history dialogs.

#include <cstdint>
#include <string>

namespace tamlo {

// "YYYY-MM-DD HH:MM:SS" in the local time zone.
std::string FormatLocalTime(std::int64_t millisecondsSinceEpoch);

}  // namespace tamlo
