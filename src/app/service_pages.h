#pragma once

// The window's pages, one per service: the three built-in ones first, as
// the services' table has them, then those a user added, in name order.
// Both windows build their tabs from this one list.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/added_service_routine.h"
#include "app/shorten_command.h"
#include "services/service_definition.h"
#include "services/service_table.h"

namespace tamlo {

struct ServicePage {
    std::string tabText;  // UTF-8
    bool added = false;   // a service a user added: its page has a hint line to tell
    // The page's routine, given the window's way of asking the service's
    // questions and the page's hint line (a built-in page uses neither).
    std::function<ServiceRoutine(AskQuestions ask, TellServiceError tell)> routine;
};

// The built-in pages with these routines, in table order.
std::vector<ServicePage> BuiltInPages(std::array<ServiceRoutine, ServiceCount> routines);

// A page for a service a user added; `wrap` is laid around its routine
// (the history's recording, say).
ServicePage AddedPage(std::shared_ptr<const ServiceDefinition> definition,
                      std::function<ServiceRoutine(ServiceRoutine)> wrap = {});

}  // namespace tamlo
