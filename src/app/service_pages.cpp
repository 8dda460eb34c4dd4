/*
 * Builds ServicePage entries. A built-in page hands out a routine bound in advance. An added page
 * builds its routine each time from its definition and the ask and tell callbacks of the call, and
 * may have it wrapped.
 */
#include "app/service_pages.h"

#include <utility>

namespace tamlo {

std::vector<ServicePage> BuiltInPages(std::array<ServiceRoutine, ServiceCount> routines)
{
    std::vector<ServicePage> pages;
    pages.reserve(ServiceCount);
    for (std::size_t index = 0; index < ServiceCount; ++index) {
        // The factory ignores ask and tell and returns a copy of the routine bound in advance.
        pages.push_back(ServicePage{Services.at(index).displayName, false,
                                    [routine = std::move(routines.at(index))](
                                        const AskQuestions&, const TellServiceError&) { return routine; }});
    }
    return pages;
}

ServicePage AddedPage(std::shared_ptr<const ServiceDefinition> definition,
                      std::function<ServiceRoutine(ServiceRoutine)> wrap)
{
    // Copied before definition is moved into the lambda, which leaves the parameter empty.
    std::string name = definition->name;
    return ServicePage{
        std::move(name), true,
        [definition = std::move(definition), wrap = std::move(wrap)](AskQuestions ask, TellServiceError tell) {
            // Each call of the factory makes a fresh routine from that call's ask and tell.
            ServiceRoutine routine = AddedServiceRoutine(definition, std::move(ask), std::move(tell));
            // With an empty wrap, the routine is returned unwrapped.
            return wrap ? wrap(std::move(routine)) : routine;
        }};
}

}  // namespace tamlo
