#pragma once

// What a history dialog shows and allows, whichever toolkit draws it: the
// rows for a filter, which buttons can act, the problem line, the copied
// note. A dialog turns these into its own widgets and nothing more.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_store.h"

namespace tamlo {

// One row of the list, every column as UTF-8.
struct HistoryRow {
    std::string time;     // local, as FormatLocalTime writes it
    std::string service;  // the service's tab name
    std::string shortUrl;
    std::string longUrl;
};

// How long "已复制" stays after a copy, unless the selection or the rows change.
inline constexpr int CopiedNoteMs = 2000;

// A history entry's service as the dialogs name it: as its tab does. A key
// no row of the table knows (a file from a later version) as it is.
std::string ServiceDisplayName(std::string_view key);

// For the time, service and short address columns: texts as wide as their
// usual cells (every service's name), so that an empty list or a short filter
// result does not shrink the columns to their headers.
std::vector<std::vector<std::string>> TypicalColumnTexts();

class HistoryView {
public:
    // `recordingProblem`: what kept the latest shortening out of the file.
    HistoryView(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem);

    // Reads the file once for `filter` (UTF-8).
    void Reload(std::string_view filter);
    // Empties the history, then reads it again with `filter`; a failure
    // becomes the problem line.
    void Clear(std::string_view filter);

    const std::vector<HistoryRow>& Rows() const { return rows_; }
    bool CanCopy(bool rowSelected) const { return rowSelected && !rows_.empty(); }
    // A filter that hides every row leaves records that clearing would clear.
    bool CanClear() const { return !historyEmpty_; }
    // Empty when there is nothing to say: a problem with the file, or else
    // the one that kept the latest shortening out of it.
    const std::string& ProblemText() const { return problemText_; }

private:
    const HistoryStore& store_;
    std::string recordingProblemText_;
    std::vector<HistoryRow> rows_;
    bool historyEmpty_ = true;
    std::string problemText_;
};

}  // namespace tamlo
