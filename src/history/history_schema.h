#pragma once

// The history's schema, versioned by PRAGMA user_version. Step i brings a
// database of version i to version i + 1; a new version is a new step at the
// end, never an edit of an old one, so every older file is upgraded in place.

#include <span>
#include <string>

struct sqlite3;

namespace tamlo {

std::span<const char* const> HistorySchemaSteps();

enum class SchemaStatus { Current, TooNew, Failed };

// Runs the steps a database lacks, all in one write transaction (so two
// programs upgrading at once do it once, and a failed step leaves the file
// as it was). On Failed, `rc` and `message` hold SQLite's result code and
// its words for it.
SchemaStatus UpgradeSchema(sqlite3* db, std::span<const char* const> steps, int& rc, std::string& message);

}  // namespace tamlo
