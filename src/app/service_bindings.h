#pragma once

#include <array>

#include "app/shorten_command.h"
#include "services/service_table.h"

namespace tamlo {

// The services' routines, in page order, bound to the program's documents.
std::array<ServiceRoutine, ServiceCount> BindServiceRoutines(const ServiceReplies& replies);

}  // namespace tamlo
