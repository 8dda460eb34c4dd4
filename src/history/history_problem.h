#pragma once

// Why the history could not be read or written. A problem never stops a
// shortening; it is reported in one line and the result is shown as always.

#include <filesystem>
#include <string>

struct sqlite3;

namespace tamlo {

enum class HistoryProblemKind {
    Locked,    // another program holds the database longer than we wait
    Corrupt,   // not a database, or a damaged one
    ReadOnly,  // the file or its folder cannot be written
    DiskFull,
    TooNew,      // written by a later version of this program: left untouched
    NoLocation,  // neither XDG_DATA_HOME nor HOME says where it lives
    CannotOpen,
    Other,
};

struct HistoryProblem {
    HistoryProblemKind kind = HistoryProblemKind::Other;
    std::filesystem::path file;
    std::string detail;  // SQLite's or the system's own words, may be empty

    friend bool operator==(const HistoryProblem&, const HistoryProblem&) = default;
};

// One line of UTF-8, no line break: what is wrong, the file, the detail.
std::string DescribeHistoryProblem(const HistoryProblem& problem);

// Classifies the last failure on `db` (result code `rc`).
HistoryProblem ProblemFromSqlite(sqlite3* db, int rc, const std::filesystem::path& file);

}  // namespace tamlo
