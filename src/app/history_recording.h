#pragma once

// Every successful shortening goes into the history before its short address
// is shown or printed, so nothing the user saw is lost to a crash or a kill.
// A history that cannot be written never stops the shortening.

#include <array>
#include <optional>
#include <set>
#include <string>

#include "app/shorten_command.h"
#include "history/history_store.h"
#include "services/service_table.h"
#include "text/text.h"

namespace tamlo {

// Records `result` for `longUrl` when it is a short address (short_address.h):
// never the fallback text, nor whatever else a reply held. Both texts are
// code page 936 and go into the file as UTF-8.
std::optional<HistoryProblem> RecordShortening(const HistoryStore& store, const char* serviceKey, const Text& longUrl,
                                               const Text& result);

// One line per distinct problem: a history that fails for every address of
// a batch says so once. Also remembers how the latest recording went, for
// the history dialog: a file that can be read but not written lists fine.
class HistoryProblemLines {
public:
    // The line to print for `problem`, or nothing when it was said already.
    std::optional<std::string> LineFor(const HistoryProblem& problem);

    // The outcome of the latest recording: nothing when it succeeded.
    void NoteRecording(const std::optional<HistoryProblem>& outcome) { lastRecording_ = outcome; }
    const std::optional<HistoryProblem>& LastRecordingProblem() const { return lastRecording_; }

private:
    std::set<std::string> said_;
    std::optional<HistoryProblem> lastRecording_;
};

// `routine`, recording its results in `store` under `serviceKey` before
// handing them to the command; problems go to standard error through `lines`.
ServiceRoutine RecordingRoutine(ServiceRoutine routine, std::string serviceKey, const HistoryStore& store,
                                HistoryProblemLines& lines);

// The built-in pages' routines, each recording under its service's key.
std::array<ServiceRoutine, ServiceCount> RecordingRoutines(std::array<ServiceRoutine, ServiceCount> routines,
                                                           const HistoryStore& store, HistoryProblemLines& lines);

}  // namespace tamlo
