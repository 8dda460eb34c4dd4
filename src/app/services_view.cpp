/*
 * Keeps the services folder and the history wrapper, and reads the folder anew on each AddedPages
 * or Rows call. Each read replaces the problems that ProblemsMessage reports. Add and Remove act
 * on the folder's files and return a failure as text. With no folder, listing yields nothing, and
 * a change reports ServicesNoFolder.
 */
#include "app/services_view.h"

#include <memory>
#include <utility>

#include "app/added_services.h"
#include "history/history_location.h"
#include "services/definition_request.h"
#include "text/user_texts.h"

namespace tamlo {

ServicesView::ServicesView(std::optional<std::filesystem::path> folder,
                           std::function<ServiceRoutine(const std::string&, ServiceRoutine)> wrap)
    : folder_(std::move(folder)), wrap_(std::move(wrap))
{
}

std::vector<ServicePage> ServicesView::AddedPages()
{
    // No folder gives no services and no problems, which also clears the problems of an earlier
    // read.
    AddedServices added = folder_ ? LoadAddedServices(*folder_) : AddedServices{};
    problems_ = std::move(added.problems);
    std::vector<ServicePage> pages;
    pages.reserve(added.services.size());
    for (AddedService& service : added.services) {
        std::function<ServiceRoutine(ServiceRoutine)> wrap;
        if (wrap_) {
            // Bound to each service's name so the outer wrapper knows whose routine it wraps;
            // wrap_ is copied into the lambda.
            wrap = [outer = wrap_, name = service.definition.name](ServiceRoutine routine) {
                return outer(name, std::move(routine));
            };
        }
        // The definition moves into a shared_ptr held by the page's factory, and every routine
        // that factory builds shares it.
        pages.push_back(AddedPage(std::make_shared<const ServiceDefinition>(std::move(service.definition)), wrap));
    }
    return pages;
}

std::optional<std::string> ServicesView::ProblemsMessage() const
{
    if (problems_.empty()) {
        return std::nullopt;
    }
    // A header line, then one problem per line.
    std::string message(Utf8Text(UserText::ServicesNotLoaded));
    for (const std::string& problem : problems_) {
        message += "\n" + problem;
    }
    return message;
}

std::vector<ServicesView::Row> ServicesView::Rows()
{
    AddedServices added = folder_ ? LoadAddedServices(*folder_) : AddedServices{};
    // Rows rereads the folder too, so Problems follows whichever of the two ran last.
    problems_ = std::move(added.problems);
    std::vector<Row> rows;
    rows.reserve(added.services.size());
    for (const AddedService& service : added.services) {
        // Only the name, the file's path and the request's host are shown.
        rows.push_back({service.definition.name, PathToUtf8(service.file), RequestHost(service.definition)});
    }
    return rows;
}

std::optional<std::string> ServicesView::Add(const std::filesystem::path& file)
{
    if (!folder_) {
        return std::string(Utf8Text(UserText::ServicesNoFolder));
    }
    // An outcome without a name means the adding failed, and its problem text is returned.
    AddingOutcome outcome = AddDefinitionFile(file, *folder_, false);
    if (!outcome.name) {
        return std::move(outcome.problem);
    }
    return std::nullopt;
}

std::string ServicesView::RemoveQuestion(const std::string& name)
{
    return FillIn(UserText::ServicesRemoveQuestion, {name});
}

std::optional<std::string> ServicesView::Remove(const std::string& name)
{
    if (!folder_) {
        return std::string(Utf8Text(UserText::ServicesNoFolder));
    }
    // An empty string from RemoveAddedService means the removal succeeded.
    std::string problem = RemoveAddedService(*folder_, name);
    if (!problem.empty()) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace tamlo
