#pragma once

// Shortening through a service a user added: the request its definition
// asks for, through the same exchange as the built-in services, and the
// short address read out of the reply by its templates.

#include <optional>
#include <string>
#include <string_view>

#include "services/service_definition.h"
#include "services/template_evaluation.h"
#include "web/http_exchange.h"

namespace tamlo {

struct DefinitionOutcome {
    // UTF-8, and only when it is a short address by the program's rule
    // (services/short_address.h).
    std::optional<std::string> shortAddress;
    // Otherwise what went wrong: the service's own error text when the
    // definition has one, else the reply's status or what ended the exchange.
    std::string errorText;
};

// A reply counts when the exchange completed with a 2xx status; any other
// status only when the definition's URL template still yields an address
// (a service that answers "already shortened" with 400 and the address).
// Whatever fails, the definition's error text is filled in from the reply.
DefinitionOutcome ReadDefinitionReply(const ServiceDefinition& definition, std::string_view longUrl,
                                      const Answers& answers, const http::ExchangeReply& reply);

DefinitionOutcome ShortenWithDefinition(const ServiceDefinition& definition, std::string_view longUrl,
                                        const Answers& answers);

}  // namespace tamlo
