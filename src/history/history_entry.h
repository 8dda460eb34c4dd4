#pragma once

// One successful shortening as the history keeps it. Texts are UTF-8, as the
// user saw them, so the file reads the same in any SQLite tool.

#include <cstdint>
#include <string>

namespace tamlo {

struct HistoryEntry {
    std::int64_t madeAtMs = 0;  // milliseconds since 1970-01-01 00:00 UTC
    std::string service;        // "tamlo", "baidu", "bailu" or an added service's name
    std::string longUrl;
    std::string shortUrl;

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

std::int64_t NowMilliseconds();

}  // namespace tamlo
