#include "app/program_state.h"

#include <utility>

#include "app/service_bindings.h"

namespace tamlo {

ProgramState::ProgramState(std::optional<std::filesystem::path> historyFile) : history_(std::move(historyFile)) {}

std::array<ServiceRoutine, ServiceCount> ProgramState::RecordingServiceRoutines()
{
    return RecordingRoutines(BindServiceRoutines(documents_.Replies()), history_, historyProblems_);
}

}  // namespace tamlo
