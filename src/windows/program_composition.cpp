/*
 * Builds the state, then the window from its recording routines and the pump from the window's
 * handle, then gives the window the history and its problem lines.
 */
#include "windows/program_composition.h"

#include <utility>

namespace tamlo {

ProgramComposition::ProgramComposition(std::optional<std::filesystem::path> historyFile)
    : state_(std::move(historyFile)), window_(state_.RecordingServiceRoutines()), pump_(window_.Handle())
{
    window_.UseHistory(state_.History(), state_.HistoryProblems());
}

}  // namespace tamlo
