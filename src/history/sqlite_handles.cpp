/*
 * Wraps the few SQLite calls the history needs through the Sqlite() function table and returns
 * their result codes. Raw handles go straight into the owning unique_ptr types, so each connection
 * and statement is released even on failure.
 */
#include "history/sqlite_handles.h"

#include <string>

namespace tamlo {

int OpenSqlite(const std::filesystem::path& file, bool create, int busyTimeoutMs, SqliteDb& db)
{
    // Cleared first, so a failed load never leaves an older connection in db.
    db.reset();
    if (Sqlite() == nullptr) {
        return SQLITE_CANTOPEN;
    }
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = Sqlite()->open_v2(file.c_str(), &raw, flags, nullptr);
    // Kept even on failure: SQLite usually returns a handle that still holds the error message.
    db.reset(raw);
    if (rc != SQLITE_OK) {
        return rc;
    }
    Sqlite()->extended_result_codes(raw, 1);
    return Sqlite()->busy_timeout(raw, busyTimeoutMs);
}

int ExecSql(sqlite3* db, const char* sql) { return Sqlite()->exec(db, sql, nullptr, nullptr, nullptr); }

int PrepareSql(sqlite3* db, std::string_view sql, SqliteStatement& statement)
{
    sqlite3_stmt* raw = nullptr;
    // The explicit byte count lets a string_view with no terminator be prepared.
    const int rc = Sqlite()->prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    statement.reset(raw);
    return rc;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return Sqlite()->bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int BindInt64(sqlite3_stmt* statement, int index, std::int64_t value)
{
    return Sqlite()->bind_int64(statement, index, value);
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = Sqlite()->column_text(statement, column);
    const int size = Sqlite()->column_bytes(statement, column);
    if (text == nullptr || size <= 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t& value)
{
    SqliteStatement statement;
    int rc = PrepareSql(db, sql, statement);
    if (rc != SQLITE_OK) {
        return rc;
    }
    rc = Sqlite()->step(statement.get());
    if (rc != SQLITE_ROW) {
        // A query that gives no row is reported as SQLITE_ERROR, so callers never read an unset
        // value on SQLITE_OK.
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    value = Sqlite()->column_int64(statement.get(), 0);
    return SQLITE_OK;
}

}  // namespace tamlo
