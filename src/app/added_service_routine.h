#pragma once

// The routine behind a page whose service a user added, for both windows:
// the box's address goes out as UTF-8, the definition's questions are asked
// first, the short address comes back as code page 936 like any routine's,
// and a failure as the fallback text, the service's own words told apart
// for the page's hint line.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shorten_command.h"
#include "services/service_definition.h"
#include "services/template_evaluation.h"

namespace tamlo {

// Asks the user the questions ({prompt:…}, {select:…}); nothing when the
// user declines, and then no request is made.
using AskQuestions = std::function<std::optional<Answers>(const std::vector<Placeholder>& questions)>;

// What the page's hint line says after a shortening: empty after a success.
using TellServiceError = std::function<void(const std::string& errorText)>;

ServiceRoutine AddedServiceRoutine(std::shared_ptr<const ServiceDefinition> definition, AskQuestions ask,
                                   TellServiceError tell);

}  // namespace tamlo
