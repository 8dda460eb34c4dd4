#pragma once

// Every time-out of the HTTP client layer, in one place. A desktop user waits
// at most this long for one exchange; no server can hold the window forever.

#include <chrono>

namespace tamlo::http {

struct Timeouts {
    // Resolving the name and opening the TCP connection.
    std::chrono::milliseconds connect{10'000};
    // A transfer that moves less than one byte per second for this long
    // (a server that accepts and never answers, or stops halfway) ends.
    std::chrono::seconds stall{20};
    // Cap on one whole request, redirects included: a server that never
    // stops sending ends here with what was read.
    std::chrono::milliseconds total{60'000};
};

// The time-outs that connections and requests opened from now on use.
Timeouts CurrentTimeouts();
// Only tests call this, to keep slow cases short. The program never does.
void SetTimeouts(const Timeouts& timeouts);

}  // namespace tamlo::http
