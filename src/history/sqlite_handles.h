#pragma once

// Owning handles for SQLite connections and statements, and the few calls the
// history makes through them. Every call returns SQLite's result code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "history/sqlite_library.h"

namespace tamlo {

struct SqliteCloser {
    void operator()(sqlite3* db) const { Sqlite()->close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteFinalizer {
    void operator()(sqlite3_stmt* statement) const { Sqlite()->finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Opens `file` for reading and writing (creating it when `create`), with
// extended result codes and a busy timeout. `db` holds the connection even
// when opening fails, so its error message can still be read; it stays
// empty, with SQLITE_CANTOPEN, when SQLite itself cannot be loaded.
int OpenSqlite(const std::filesystem::path& file, bool create, int busyTimeoutMs, SqliteDb& db);

int ExecSql(sqlite3* db, const char* sql);
int PrepareSql(sqlite3* db, std::string_view sql, SqliteStatement& statement);
// Binds 1-based parameter `index`; the text is copied by SQLite.
int BindText(sqlite3_stmt* statement, int index, std::string_view text);
int BindInt64(sqlite3_stmt* statement, int index, std::int64_t value);
// A column as UTF-8; NULL reads as empty.
std::string ColumnText(sqlite3_stmt* statement, int column);

// The single integer a query such as "PRAGMA user_version" answers.
int QueryInt(sqlite3* db, const char* sql, std::int64_t& value);

}  // namespace tamlo
