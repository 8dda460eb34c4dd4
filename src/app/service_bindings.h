#pragma once

#include <array>

#include "app/shorten_command.h"

namespace tamlo {

class JsonDocument;

// The three pages' routines, in page order, bound to the program's documents.
std::array<ServiceRoutine, 3> BindServiceRoutines(JsonDocument& baiduReply, JsonDocument& bailuReply);

}  // namespace tamlo
