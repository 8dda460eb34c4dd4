/*
 * Keeps the shortening history in SQLite, with a fresh connection for every call that closes when
 * the handle leaves scope. Record, List and Clear each go through Open. Open rejects a missing
 * location, creates the folder only for writes, sets full synchronous writes and brings the schema
 * up to date before the call's own statement. List and Clear never create the file: for a missing
 * one, Open returns no problem and leaves db empty, which they read as an empty history.
 */
#include "history/history_store.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <system_error>

#include "history/sqlite_handles.h"

namespace tamlo {

std::int64_t NowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// LIKE pattern for "contains": the filter's own % _ and \ are matched as such.
std::string ContainsPattern(std::string_view filter)
{
    // For example, the filter 50% becomes %50\%%, so the user's % matches only a literal percent
    // sign under ESCAPE '\'.
    std::string pattern = "%";
    for (char c : filter) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

HistoryProblem Problem(const std::optional<std::filesystem::path>& file, sqlite3* db, int rc)
{
    return ProblemFromSqlite(db, rc, file.value_or(std::filesystem::path()));
}

enum class Access { Create, ExistingOnly };

// Opens and upgrades; nullopt with an empty `db` when the file is missing
// and `access` is ExistingOnly.
std::optional<HistoryProblem> Open(const std::optional<std::filesystem::path>& file, int busyTimeoutMs,
                                   std::span<const char* const> schemaSteps, Access access, SqliteDb& db)
{
    if (!file) {
        return HistoryProblem{HistoryProblemKind::NoLocation, {}, {}};
    }
    std::error_code error;
    if (access == Access::ExistingOnly) {
        // A missing file is no problem for reading, and db stays empty.
        if (!std::filesystem::exists(*file, error)) {
            return std::nullopt;
        }
    } else {
        const std::filesystem::path folder = file->parent_path();
        if (!std::filesystem::exists(folder, error)) {
            std::filesystem::create_directories(folder, error);
            if (!error) {
                // The history is the user's own business.
                std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
                // Failing to restrict the permissions is not a reason to give up, since the folder
                // now exists.
                error.clear();
            }
        }
        if (error) {
            // A read-only file system and a refused permission both count as ReadOnly and anything
            // else as CannotOpen; the folder is named, not the file.
            const bool readOnly = error == std::errc::read_only_file_system || error == std::errc::permission_denied;
            return HistoryProblem{readOnly ? HistoryProblemKind::ReadOnly : HistoryProblemKind::CannotOpen, folder,
                                  error.message()};
        }
    }
    int rc = OpenSqlite(*file, access == Access::Create, busyTimeoutMs, db);
    if (rc != SQLITE_OK) {
        // db may hold a failed connection here, so its message still reaches the problem.
        return Problem(file, db.get(), rc);
    }
    // The rollback journal, not WAL: a WAL file in a read-only folder cannot
    // even be read. Writers take turns within the busy timeout. Every record
    // is on the disk before its short address is shown.
    ExecSql(db.get(), "PRAGMA synchronous = FULL");
    std::string message;
    switch (UpgradeSchema(db.get(), schemaSteps, rc, message)) {
    case SchemaStatus::Current: return std::nullopt;
    case SchemaStatus::TooNew: return HistoryProblem{HistoryProblemKind::TooNew, *file, {}};
    case SchemaStatus::Failed: break;
    }
    HistoryProblem problem = Problem(file, db.get(), rc);
    problem.detail = message;
    return problem;
}

}  // namespace

HistoryStore::HistoryStore(std::optional<std::filesystem::path> file, int busyTimeoutMs,
                           std::span<const char* const> schemaSteps)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs), schemaSteps_(schemaSteps)
{
}

std::optional<HistoryProblem> HistoryStore::Record(const HistoryEntry& entry) const
{
    SqliteDb db;
    if (std::optional<HistoryProblem> problem = Open(file_, busyTimeoutMs_, schemaSteps_, Access::Create, db)) {
        return problem;
    }
    SqliteStatement insert;
    int rc = PrepareSql(
        db.get(), "INSERT INTO shortening (made_at, service, long_url, short_url) VALUES (?1, ?2, ?3, ?4)", insert);
    if (rc == SQLITE_OK) {
        BindInt64(insert.get(), 1, entry.madeAtMs);
        BindText(insert.get(), 2, entry.service);
        BindText(insert.get(), 3, entry.longUrl);
        BindText(insert.get(), 4, entry.shortUrl);
        // One step runs the insert in SQLite's autocommit transaction, and SQLITE_DONE is the only
        // success. A failed prepare skips binding and carries its code into the check.
        rc = Sqlite()->step(insert.get());
    }
    if (rc != SQLITE_DONE) {
        return Problem(file_, db.get(), rc);
    }
    return std::nullopt;
}

HistoryListing HistoryStore::List(std::string_view filter) const
{
    HistoryListing listing;
    SqliteDb db;
    listing.problem = Open(file_, busyTimeoutMs_, schemaSteps_, Access::ExistingOnly, db);
    // A problem or a missing file ends the listing with no entries and historyEmpty still true.
    if (listing.problem || !db) {
        return listing;
    }
    SqliteStatement select;
    // An empty filter (?1 = '') matches every row; otherwise both addresses are searched with the
    // escaped pattern. Rows made in the same millisecond come higher id first.
    int rc = PrepareSql(db.get(),
                        "SELECT made_at, service, long_url, short_url FROM shortening"
                        " WHERE ?1 = '' OR long_url LIKE ?2 ESCAPE '\\' OR short_url LIKE ?2 ESCAPE '\\'"
                        " ORDER BY made_at DESC, id DESC",
                        select);
    if (rc == SQLITE_OK) {
        BindText(select.get(), 1, filter);
        BindText(select.get(), 2, ContainsPattern(filter));
        while ((rc = Sqlite()->step(select.get())) == SQLITE_ROW) {
            listing.entries.push_back(HistoryEntry{Sqlite()->column_int64(select.get(), 0), ColumnText(select.get(), 1),
                                                   ColumnText(select.get(), 2), ColumnText(select.get(), 3)});
        }
    }
    // The loop ends on SQLITE_DONE after the last row; any other code, a failed prepare included,
    // becomes a problem, and the rows read so far stay in the listing.
    if (rc != SQLITE_DONE) {
        listing.problem = Problem(file_, db.get(), rc);
        return listing;
    }
    listing.historyEmpty = listing.entries.empty();
    // A filter that matched nothing says nothing of the other rows, so an existence query decides;
    // for example, "xyz" over 3 rows gives no entries but historyEmpty false.
    if (listing.historyEmpty && !filter.empty()) {
        SqliteStatement any;
        rc = PrepareSql(db.get(), "SELECT EXISTS (SELECT 1 FROM shortening)", any);
        if (rc == SQLITE_OK && (rc = Sqlite()->step(any.get())) == SQLITE_ROW) {
            listing.historyEmpty = Sqlite()->column_int64(any.get(), 0) == 0;
        } else {
            listing.problem = Problem(file_, db.get(), rc);
        }
    }
    return listing;
}

std::optional<HistoryProblem> HistoryStore::Clear() const
{
    SqliteDb db;
    if (std::optional<HistoryProblem> problem = Open(file_, busyTimeoutMs_, schemaSteps_, Access::ExistingOnly, db)) {
        return problem;
    }
    if (!db) {
        return std::nullopt;  // nothing was ever recorded
    }
    // Deleted rows would otherwise linger in free pages of the file.
    ExecSql(db.get(), "PRAGMA secure_delete = ON");
    const int rc = ExecSql(db.get(), "DELETE FROM shortening");
    if (rc != SQLITE_OK) {
        return Problem(file_, db.get(), rc);
    }
    return std::nullopt;
}

}  // namespace tamlo
