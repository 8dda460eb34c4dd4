#pragma once

// Every limit of an exchange in one place, and the two settings only tests
// change (where the built-in host names lead, which CA is trusted). A
// desktop user waits at most this long for one exchange; no server can hold
// the window forever or fill the memory.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace tamlo::http {

// Each clock counts only the exchange's own waiting: time spent in a command
// that the event pump runs nested inside it is not counted.
struct Timeouts {
    // Resolving the name and opening the connection (TLS included).
    std::chrono::milliseconds connect{10'000};
    // No byte of the reply for this long once connected: the exchange fails.
    std::chrono::milliseconds stall{20'000};
    // Cap on one whole exchange, redirects included.
    std::chrono::milliseconds total{60'000};
};

// A reply body larger than this ends the exchange as failed.
inline constexpr std::size_t kDefaultBodyLimit = std::size_t{256} * 1024 * 1024;

struct ExchangeSettings {
    Timeouts timeouts;
    std::size_t bodyLimit = kDefaultBodyLimit;
    // Tests only: "HOST:PORT:CONNECT-HOST:CONNECT-PORT" entries that send a
    // host name to another address (libcurl's CURLOPT_CONNECT_TO), so the
    // built-in service names reach a local stand-in without root.
    std::vector<std::string> connectTo;
    // Tests only: a CA file trusted instead of the system's store.
    std::string caFile;
};

// What exchanges started from now on use.
ExchangeSettings CurrentExchangeSettings();
// Only tests call these; the program keeps the defaults.
void SetExchangeSettings(const ExchangeSettings& settings);
void SetTimeouts(const Timeouts& timeouts);
void ResetExchangeSettings();

}  // namespace tamlo::http
