#include "history/history_schema.h"

#include <cstdint>
#include <string>

#include "history/sqlite_handles.h"

namespace tamlo {

namespace {

constexpr const char* Steps[] = {
    // Version 1. made_at: milliseconds since 1970-01-01 UTC; service: tamlo,
    // baidu or bailu; the addresses as UTF-8, as the user saw them.
    "CREATE TABLE shortening ("
    " id INTEGER PRIMARY KEY,"
    " made_at INTEGER NOT NULL,"
    " service TEXT NOT NULL,"
    " long_url TEXT NOT NULL,"
    " short_url TEXT NOT NULL)",
};

}  // namespace

std::span<const char* const> HistorySchemaSteps() { return Steps; }

namespace {

SchemaStatus Fail(sqlite3* db, bool inTransaction, std::string& message)
{
    // Read before ROLLBACK, which replaces it.
    message = Sqlite()->errmsg(db);
    if (inTransaction) {
        ExecSql(db, "ROLLBACK");
    }
    return SchemaStatus::Failed;
}

}  // namespace

SchemaStatus UpgradeSchema(sqlite3* db, std::span<const char* const> steps, int& rc, std::string& message)
{
    const auto target = static_cast<std::int64_t>(steps.size());
    std::int64_t version = 0;
    rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) {
        return Fail(db, false, message);
    }
    if (version == target) {
        return SchemaStatus::Current;
    }
    if (version > target) {
        return SchemaStatus::TooNew;
    }
    // IMMEDIATE: the write lock before the version is read again, so of two
    // programs starting on a new file only the first one creates the table.
    rc = ExecSql(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        return Fail(db, false, message);
    }
    rc = QueryInt(db, "PRAGMA user_version", version);
    for (; rc == SQLITE_OK && version < target; ++version) {
        rc = ExecSql(db, steps[static_cast<std::size_t>(version)]);
    }
    if (rc == SQLITE_OK && version > target) {
        ExecSql(db, "ROLLBACK");
        return SchemaStatus::TooNew;
    }
    if (rc == SQLITE_OK) {
        // PRAGMA takes no parameters; the number is our own.
        rc = ExecSql(db, ("PRAGMA user_version = " + std::to_string(target)).c_str());
    }
    if (rc == SQLITE_OK) {
        rc = ExecSql(db, "COMMIT");
    }
    if (rc != SQLITE_OK) {
        return Fail(db, true, message);
    }
    return SchemaStatus::Current;
}

}  // namespace tamlo
