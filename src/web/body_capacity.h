#pragma once

// How a reply body gathered without Content-Length grows. A string that
// doubles holds its old and its new buffer at once while it regrows, up to
// three times the body at the limit; this growth holds at most 1.2 times the
// limit: doubling while the new buffer stays within a fifth of the limit,
// then the whole limit at once (address space only: pages count once filled).

#include <cstddef>

namespace tamlo::http {

// The capacity to reserve when `needed` bytes (at most `limit`) no longer fit
// into `capacity`; `capacity` itself when they do.
std::size_t NextBodyCapacity(std::size_t capacity, std::size_t needed, std::size_t limit);

}  // namespace tamlo::http
