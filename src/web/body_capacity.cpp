#include "web/body_capacity.h"

#include <algorithm>

namespace tamlo::http {

namespace {

// The first buffer: one of libcurl's usual pieces.
constexpr std::size_t SmallestCapacity = std::size_t{16} * 1024;

}  // namespace

std::size_t NextBodyCapacity(std::size_t capacity, std::size_t needed, std::size_t limit)
{
    if (needed <= capacity) {
        return capacity;
    }
    const std::size_t doubled = std::max({needed, capacity * 2, SmallestCapacity});
    if (doubled <= limit / 5) {
        return doubled;
    }
    return std::max(limit, needed);
}

}  // namespace tamlo::http
