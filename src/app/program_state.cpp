#include "app/program_state.h"

#include <utility>

#include "app/service_bindings.h"

namespace tamlo {

ProgramState::ProgramState(std::optional<std::filesystem::path> historyFile) : history_(std::move(historyFile)) {}

std::array<ServiceRoutine, 3> ProgramState::RecordingServiceRoutines()
{
    return RecordingRoutines(BindServiceRoutines(documents_.BaiduReply(), documents_.BailuReply()), history_,
                             historyProblems_);
}

}  // namespace tamlo
