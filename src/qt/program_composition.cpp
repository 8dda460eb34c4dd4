/*
 * Wires the window program: the services' routines, bound to the reply documents, record into the
 * history, and the window then offers that history.
 */
#include "app/program_composition.h"

#include <utility>

#include "app/service_bindings.h"

namespace tamlo {

ProgramComposition::ProgramComposition(std::optional<std::filesystem::path> historyFile)
    : history_(std::move(historyFile)),
      window_(RecordingRoutines(BindServiceRoutines(documents_.BaiduReply(), documents_.BailuReply()), history_,
                                historyProblems_))
{
    window_.UseHistory(history_, historyProblems_);
}

}  // namespace tamlo
