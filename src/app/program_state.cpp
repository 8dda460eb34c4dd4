/*
 * Wires the documents, the history and the service folder together, so that every service page's
 * routine records into the same history and the same problem lines.
 */
#include "app/program_state.h"

#include <iterator>
#include <utility>

#include "app/service_bindings.h"

namespace tamlo {

ProgramState::ProgramState(std::optional<std::filesystem::path> historyFile,
                           std::optional<std::filesystem::path> serviceFolder)
    : history_(std::move(historyFile)),
      services_(std::move(serviceFolder), [this](const std::string& name, ServiceRoutine routine) {
          // Added services are wrapped for recording, with their name as the history key.
          return RecordingRoutine(std::move(routine), name, history_, historyProblems_);
      })
{
}

std::vector<ServicePage> ProgramState::ServicePages()
{
    // Built-in routines are bound to the documents and then wrapped for recording; the added pages
    // follow them.
    std::vector<ServicePage> pages =
        BuiltInPages(RecordingRoutines(BindServiceRoutines(documents_.Replies()), history_, historyProblems_));
    std::vector<ServicePage> added = services_.AddedPages();
    pages.insert(pages.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    return pages;
}

}  // namespace tamlo
