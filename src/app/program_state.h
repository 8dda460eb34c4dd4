#pragma once

// What the program holds from start to end, whichever window shows it: the
// two documents, the history and the services' routines, bound to the
// documents and recording every result in the history.

#include <array>
#include <filesystem>
#include <optional>

#include "app/history_recording.h"
#include "app/program_documents.h"
#include "app/shorten_command.h"
#include "history/history_store.h"
#include "services/service_table.h"

namespace tamlo {

class ProgramState {
public:
    explicit ProgramState(std::optional<std::filesystem::path> historyFile);
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // One routine per page, in page order; they refer to this object.
    std::array<ServiceRoutine, ServiceCount> RecordingServiceRoutines();

    const HistoryStore& History() const { return history_; }
    const HistoryProblemLines& HistoryProblems() const { return historyProblems_; }

private:
    // The documents are built first and go last.
    ProgramDocuments documents_;
    const HistoryStore history_;
    HistoryProblemLines historyProblems_;
};

}  // namespace tamlo
