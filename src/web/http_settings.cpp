/*
 * Holds one process-wide ExchangeSettings that setters replace, adjust or reset, and that each
 * exchange reads when it starts.
 */
#include "web/http_settings.h"

namespace tamlo::http {

namespace {

ExchangeSettings& Current()
{
    static ExchangeSettings settings;
    return settings;
}

}  // namespace

// Returns a copy, so later setter calls leave settings already taken unchanged.
ExchangeSettings CurrentExchangeSettings() { return Current(); }

void SetExchangeSettings(const ExchangeSettings& settings) { Current() = settings; }

void SetTimeouts(const Timeouts& timeouts) { Current().timeouts = timeouts; }

void ResetExchangeSettings() { Current() = ExchangeSettings(); }

}  // namespace tamlo::http
