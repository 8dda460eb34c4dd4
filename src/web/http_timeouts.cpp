/*
 * Holds one process-wide Timeouts, made with its defaults on first use; readers get a copy.
 */
#include "web/http_timeouts.h"

namespace tamlo::http {

namespace {

Timeouts& Current()
{
    static Timeouts timeouts;
    return timeouts;
}

}  // namespace

Timeouts CurrentTimeouts()
{
    return Current();
}

void SetTimeouts(const Timeouts& timeouts)
{
    Current() = timeouts;
}

}  // namespace tamlo::http
