/*
 * Makes one routine per entry of the services table by joining the entry's shorten function to the
 * program's replies.
 */
#include "app/service_bindings.h"

namespace tamlo {

std::array<ServiceRoutine, ServiceCount> BindServiceRoutines(const ServiceReplies& replies)
{
    std::array<ServiceRoutine, ServiceCount> routines;
    for (std::size_t page = 0; page < ServiceCount; ++page) {
        // Captured by value, so each routine holds its own ServiceReplies, not a reference to the
        // argument.
        routines.at(page) = [replies, shorten = Services.at(page).shorten](const Text& longUrl) {
            return shorten(replies, longUrl);
        };
    }
    return routines;
}

}  // namespace tamlo
