#pragma once

// The shortening services, one row each, in page order: everything that
// names a service (the window's tabs, the command line, the history and its
// dialog) reads it here. The hosts are built in on purpose, reached over
// plain HTTP on port 80: the program offers no setting for them.

#include <array>
#include <cstddef>
#include <string_view>

#include "json/json_document.h"
#include "services/service_routines.h"
#include "text/text.h"

namespace tamlo {

// The documents that the JSON services read their replies through.
struct ServiceReplies {
    JsonDocument& baiduReply;
    JsonDocument& bailuReply;
};

struct ServiceEntry {
    const char* key;              // in the history file; never changes once used
    const char* commandLineName;  // --service NAME
    const char* displayName;      // UTF-8, as the tab shows it
    const char* host;
    // Never fails: every failure comes back as UserText::ServiceFallback.
    Text (*shorten)(const ServiceReplies& replies, const Text& longUrl);
};

inline constexpr std::array<ServiceEntry, 3> Services = {{
    {"tamlo", "tamlo", "Tamlo短网址", "tamlo.cn",
     [](const ServiceReplies&, const Text& longUrl) { return ShortenViaTamlo(longUrl); }},
    {"baidu", "baidu", "百度短网址", "dwz.cn",
     [](const ServiceReplies& replies, const Text& longUrl) { return ShortenViaBaidu(replies.baiduReply, longUrl); }},
    {"bailu", "bailu", "百路短网址", "bailu.cn",
     [](const ServiceReplies& replies, const Text& longUrl) { return ShortenViaBailu(replies.bailuReply, longUrl); }},
}};

inline constexpr std::size_t ServiceCount = Services.size();

// The row with that history key or command-line name; nothing when none has it.
constexpr const ServiceEntry* ServiceWithKey(std::string_view key)
{
    for (const ServiceEntry& service : Services) {
        if (key == service.key) {
            return &service;
        }
    }
    return nullptr;
}

constexpr const ServiceEntry* ServiceWithCommandLineName(std::string_view name)
{
    for (const ServiceEntry& service : Services) {
        if (name == service.commandLineName) {
            return &service;
        }
    }
    return nullptr;
}

// The host of the service with `key`, for its routine; "" for no such key.
// (No pointer compared here: GCC's UBSan refuses that in a constant.)
constexpr const char* ServiceHost(std::string_view key)
{
    for (const ServiceEntry& service : Services) {
        if (key == service.key) {
            return service.host;
        }
    }
    return "";
}

}  // namespace tamlo
