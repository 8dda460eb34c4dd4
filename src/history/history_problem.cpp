/*
 * Turns a SQLite failure into one HistoryProblem kind with the file and SQLite's words, and turns
 * a problem into a single Chinese line for the user. KindOf maps the primary result code. For I/O
 * and open failures it also asks the system error and whether the file can be written, to tell a
 * full disk or read-only place from other failures. DescribeHistoryProblem joins summary, path and
 * detail, and flattens line breaks so the result stays on one line.
 */
#include "history/history_problem.h"

#include <string>
#include <system_error>

#include "history/history_location.h"
#include "history/sqlite_library.h"
#include "history/system_errors.h"

namespace tamlo {

namespace {

std::string Summary(HistoryProblemKind kind)
{
    switch (kind) {
    case HistoryProblemKind::Locked: return "历史记录数据库被其他程序占用";
    case HistoryProblemKind::Corrupt: return "历史记录数据库已损坏";
    case HistoryProblemKind::ReadOnly: return "历史记录数据库只读，无法写入";
    case HistoryProblemKind::DiskFull: return "磁盘已满，历史记录无法写入";
    case HistoryProblemKind::TooNew: return "历史记录数据库来自更新的版本，本程序不能使用";
    case HistoryProblemKind::NoLocation:
        // Names the variable this system's rule depends on: HOME here, LOCALAPPDATA on Windows.
        return std::string("找不到存放历史记录的文件夹（") + HistoryLocationVariable() + " 未设置）";
    case HistoryProblemKind::CannotOpen: return "无法打开历史记录数据库";
    case HistoryProblemKind::Other: break;
    }
    return "历史记录数据库出错";
}

// A file or folder that exists but cannot be written: read-only, whatever
// error SQLite reached it by.
bool NotWritable(const std::filesystem::path& file)
{
    std::error_code ignored;
    if (std::filesystem::exists(file, ignored)) {
        return !IsWritable(file);
    }
    // A missing file is judged by its folder, where creating it would fail; if the folder is
    // missing too, the answer is false.
    const std::filesystem::path folder = file.parent_path();
    return std::filesystem::exists(folder, ignored) && !IsWritable(folder);
}

HistoryProblemKind KindOf(sqlite3* db, int rc, const std::filesystem::path& file)
{
    // Zero when there is no connection to ask.
    const int systemError = db != nullptr ? Sqlite()->system_errno(db) : 0;
    // Extended result codes are turned on for each opened connection, so only the low byte is
    // compared; for example, SQLITE_IOERR_WRITE (778) masks to SQLITE_IOERR (10).
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return HistoryProblemKind::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return HistoryProblemKind::Corrupt;
    case SQLITE_READONLY:
    case SQLITE_PERM: return HistoryProblemKind::ReadOnly;
    case SQLITE_FULL: return HistoryProblemKind::DiskFull;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        if (MeaningOfSystemError(systemError) == SystemErrorMeaning::DiskFull) {
            return HistoryProblemKind::DiskFull;
        }
        if (MeaningOfSystemError(systemError) == SystemErrorMeaning::ReadOnly || NotWritable(file)) {
            return HistoryProblemKind::ReadOnly;
        }
        return (rc & 0xFF) == SQLITE_CANTOPEN ? HistoryProblemKind::CannotOpen : HistoryProblemKind::Other;
    default: return HistoryProblemKind::Other;
    }
}

}  // namespace

std::string DescribeHistoryProblem(const HistoryProblem& problem)
{
    std::string line = Summary(problem.kind);
    if (!problem.file.empty()) {
        line += "：" + PathToUtf8(problem.file);
    }
    if (!problem.detail.empty()) {
        line += "（" + problem.detail + "）";
    }
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

HistoryProblem ProblemFromSqlite(sqlite3* db, int rc, const std::filesystem::path& file)
{
    HistoryProblem problem;
    problem.kind = KindOf(db, rc, file);
    problem.file = file;
    if (Sqlite() == nullptr) {
        problem.detail = std::string("cannot load ") + SqliteLibraryFile;
    } else {
        // With a connection, errmsg gives its last message; without one, errstr gives only the
        // generic text for rc.
        problem.detail = db != nullptr ? Sqlite()->errmsg(db) : Sqlite()->errstr(rc);
    }
    return problem;
}

}  // namespace tamlo
