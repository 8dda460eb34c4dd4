#pragma once

// The history file: every successful shortening, newest first on request.
// Each call opens the file, does its work and closes it again, so a problem
// of one moment (a lock, a full disk) does not stick to later calls, and two
// programs share the file through SQLite's own locking and a busy timeout.
// Nothing here throws: problems come back as values.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "history/history_entry.h"
#include "history/history_problem.h"
#include "history/history_schema.h"

namespace tamlo {

struct HistoryListing {
    std::vector<HistoryEntry> entries;  // newest first
    // Whether the whole history is empty, not only what a filter kept:
    // asked in the same visit to the file.
    bool historyEmpty = true;
    std::optional<HistoryProblem> problem;
};

class HistoryStore {
public:
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // No file: every call reports NoLocation.
    explicit HistoryStore(std::optional<std::filesystem::path> file, int busyTimeoutMs = DefaultBusyTimeoutMs,
                          std::span<const char* const> schemaSteps = HistorySchemaSteps());

    const std::optional<std::filesystem::path>& File() const { return file_; }

    // Committed to the disk when it returns without a problem. Creates the
    // folder and the file when they are missing.
    std::optional<HistoryProblem> Record(const HistoryEntry& entry) const;
    // The entries whose long or short address contains `filter` (ASCII
    // letters in any case); all of them for an empty filter. A missing file
    // is an empty history.
    HistoryListing List(std::string_view filter = {}) const;
    // Removes every entry and overwrites what they took on the disk.
    std::optional<HistoryProblem> Clear() const;

private:
    std::optional<std::filesystem::path> file_;
    int busyTimeoutMs_;
    std::span<const char* const> schemaSteps_;
};

}  // namespace tamlo
