#pragma once

// SQLite, loaded when the history is first written or read, so a start that
// never touches the history never pays for it. Where it is linked in
// (TAMLO_LINK_AT_BUILD, the Windows build) the same table holds the linked
// functions.

#include <sqlite3.h>

namespace tamlo {

#if TAMLO_SQLITE_LINKED
inline constexpr const char* SqliteLibraryFile = "sqlite3";
#else
inline constexpr const char* SqliteLibraryFile = "libsqlite3.so.0";
#endif

// Member names are SQLite's without the "sqlite3_" prefix.
struct SqliteFunctions {
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_bind_text64) bind_text64;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_errstr) errstr;
    decltype(&::sqlite3_system_errno) system_errno;
};

// Bound at the first call; nullptr when the library or one of the functions
// cannot be found. Every handle comes from open_v2, so code that holds one
// may take the table as bound.
const SqliteFunctions* Sqlite();

}  // namespace tamlo
