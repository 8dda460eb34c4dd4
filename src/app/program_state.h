#pragma once

// What the program holds from start to end, whichever window shows it: the
// two documents, the history, and the services' pages (the built-in ones
// bound to the documents, the added ones read from the services folder),
// each recording its results in the history.

#include <filesystem>
#include <optional>
#include <vector>

#include "app/history_recording.h"
#include "app/program_documents.h"
#include "app/service_pages.h"
#include "app/services_view.h"
#include "history/history_store.h"

namespace tamlo {

class ProgramState {
public:
    ProgramState(std::optional<std::filesystem::path> historyFile, std::optional<std::filesystem::path> serviceFolder);
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // One page per service, built-in first, then the added ones read anew;
    // their routines refer to this object.
    std::vector<ServicePage> ServicePages();

    const HistoryStore& History() const { return history_; }
    const HistoryProblemLines& HistoryProblems() const { return historyProblems_; }
    ServicesView& Services() { return services_; }

private:
    // The documents are built first and go last.
    ProgramDocuments documents_;
    const HistoryStore history_;
    HistoryProblemLines historyProblems_;
    ServicesView services_;
};

}  // namespace tamlo
