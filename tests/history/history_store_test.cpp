// The history on real SQLite files: what is recorded comes back newest first,
// the schema is upgraded in place, problems are reported and never lose what
// was already committed, and two processes writing at once keep everything.
#include "history/history_store.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "history/history_location.h"
#ifndef _WIN32
#include "support/ordinary_user.h"
#endif
#include "temp_folder.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Reads a whole file as raw bytes, and a missing file yields an empty string. It is used to prove
// a file kept every byte and to search files for a cleared address.
std::string ReadFile(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// Looks at a file with SQLite directly, not through the store.
class RawDatabase {
public:
    // Opens its own SQLite connection, apart from the store, so tests can inspect or alter what
    // the store wrote. The path goes through PathToUtf8 because sqlite3_open takes UTF-8.
    explicit RawDatabase(const fs::path& file) { sqlite3_open(PathToUtf8(file).c_str(), &db_); }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    sqlite3* Get() const { return db_; }
    // Returns the first column of the first row, or -1 when the statement fails to prepare or
    // yields no row.
    long long Number(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        long long value = -1;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        return value;
    }
    int Exec(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

HistoryEntry Entry(std::int64_t at, const char* service, const std::string& longUrl, const std::string& shortUrl)
{
    return HistoryEntry{at, service, longUrl, shortUrl};
}

// Each test gets a fresh temporary folder in which neither data nor tamlo_shorturl exists yet, so
// the store always starts on a missing file.
class HistoryStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return folder.Path() / "data" / "tamlo_shorturl" / "history.sqlite"; }

    TempFolder folder;
    // Declared after folder because members are built in declaration order and File() reads
    // folder; the reverse order would use folder before it exists.
    HistoryStore store{File()};
};

// Entries come back byte for byte, Chinese text and SQL quoting included, ordered by time.
TEST_F(HistoryStoreTest, RecordsComeBackNewestFirstExactlyAsGiven)
{
    const std::vector<HistoryEntry> recorded = {
        Entry(1000, "tamlo", "http://example.com/a", "http://tamlo.cn/a"),
        Entry(3000, "baidu", "http://例子.中国/路径?q=值", "http://dwz.cn/b"),
        // Quotes and SQL in an address are data, never statements.
        Entry(2000, "bailu", "http://x.cn/?q=1'); DROP TABLE shortening; --", "http://bailu.cn/\"c\""),
        Entry(3000, "tamlo", "http://example.com/same-time", "http://tamlo.cn/d"),
    };
    for (const HistoryEntry& entry : recorded) {
        ASSERT_EQ(store.Record(entry), std::nullopt);
    }
    const HistoryListing listing = store.List();
    EXPECT_EQ(listing.problem, std::nullopt);
    // Equal times: the later record first.
    const std::vector<HistoryEntry> expected = {recorded[3], recorded[1], recorded[2], recorded[0]};
    // recorded[1] and recorded[3] share time 3000. recorded[3] was recorded later, so it leads,
    // followed by 2000 and then 1000.
    EXPECT_EQ(listing.entries, expected);
}

TEST_F(HistoryStoreTest, FirstRecordCreatesAPrivateFolderAndAVersionedFile)
{
    ASSERT_EQ(store.Record(Entry(1, "tamlo", "http://a", "http://b")), std::nullopt);
#ifdef _WIN32
    // No POSIX modes: the folder is private by the profile's own access list.
    EXPECT_TRUE(fs::is_directory(File().parent_path()));
#else
    // owner_all alone means the group and others get no access to the folder.
    EXPECT_EQ(fs::status(File().parent_path()).permissions(), fs::perms::owner_all);
#endif
    RawDatabase raw(File());
    // user_version counts the schema steps applied; the single built-in step gives 1.
    EXPECT_EQ(raw.Number("PRAGMA user_version"), 1);
    EXPECT_EQ(raw.Number("SELECT count(*) FROM shortening"), 1);
}

struct FilterCase {
    const char* name;
    const char* filter;
    std::vector<std::string> expectedShort;
};

// A filter matches a substring of either address, ignoring case for ASCII, and SQL LIKE wildcards
// in it match only themselves.
TEST_F(HistoryStoreTest, FilterMatchesLongOrShortAddress)
{
    ASSERT_EQ(store.Record(Entry(1, "tamlo", "http://Example.com/100%_off", "http://tamlo.cn/k1")), std::nullopt);
    ASSERT_EQ(store.Record(Entry(2, "baidu", "http://新闻.cn/今天", "http://dwz.cn/k2")), std::nullopt);
    ASSERT_EQ(store.Record(Entry(3, "bailu", "http://other.org/x1off", "http://bailu.cn/example")), std::nullopt);
    // EXAMPLE hits k1's long address and bailu's short one. 0%_ matches 100%_off only as literal
    // characters, and x_off would have matched x1off if _ were a wildcard.
    const FilterCase cases[] = {
        {"empty: everything", "", {"http://bailu.cn/example", "http://dwz.cn/k2", "http://tamlo.cn/k1"}},
        {"long or short, ASCII in any case", "EXAMPLE", {"http://bailu.cn/example", "http://tamlo.cn/k1"}},
        {"short address only", "dwz.cn/k2", {"http://dwz.cn/k2"}},
        {"Chinese", "今天", {"http://dwz.cn/k2"}},
        {"% is a percent sign, not a wildcard", "0%_", {"http://tamlo.cn/k1"}},
        {"_ is an underscore", "x_off", {}},
        {"no match", "nothing", {}},
    };
    for (const FilterCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Matches come newest first: bailu at time 3, then dwz at 2, then tamlo at 1.
        const HistoryListing listing = store.List(testCase.filter);
        EXPECT_EQ(listing.problem, std::nullopt);
        std::vector<std::string> shortUrls;
        for (const HistoryEntry& entry : listing.entries) {
            shortUrls.push_back(entry.shortUrl);
        }
        EXPECT_EQ(shortUrls, testCase.expectedShort);
        // Rows hidden by the filter are still a history to clear.
        EXPECT_FALSE(listing.historyEmpty);
    }
}

// Listing or clearing a history that has no file creates nothing, not even its folder.
TEST_F(HistoryStoreTest, MissingFileIsAnEmptyHistoryAndStaysMissing)
{
    const HistoryListing listing = store.List("x");
    EXPECT_TRUE(listing.entries.empty());
    EXPECT_TRUE(listing.historyEmpty);
    EXPECT_EQ(listing.problem, std::nullopt);
    EXPECT_EQ(store.Clear(), std::nullopt);
    EXPECT_FALSE(fs::exists(File().parent_path()));
}

// After Clear, no file left in the folder may still hold the address's bytes, and a later Record
// starts a history of one entry.
TEST_F(HistoryStoreTest, ClearRemovesEveryEntryFromTheDisk)
{
    const std::string secret = "http://example.com/secret-page-4711";
    ASSERT_EQ(store.Record(Entry(1, "tamlo", secret, "http://tamlo.cn/s")), std::nullopt);
    ASSERT_EQ(store.Clear(), std::nullopt);
    EXPECT_TRUE(store.List().entries.empty());
    // historyEmpty describes the whole history, so after Clear it is true whatever the filter.
    EXPECT_TRUE(store.List("s").historyEmpty);
    std::string onDisk;
    for (const auto& file : fs::directory_iterator(File().parent_path())) {
        onDisk += ReadFile(file.path());
    }
    EXPECT_EQ(onDisk.find(secret), std::string::npos);
    ASSERT_EQ(store.Record(Entry(2, "baidu", "http://a", "http://b")), std::nullopt);
    EXPECT_EQ(store.List().entries.size(), 1U);
}

// A store that knows one more step than the file has applies only that step and bumps user_version
// to 2. The new column's default fills the kept row and the new one.
TEST_F(HistoryStoreTest, OlderFileIsUpgradedInPlaceKeepingItsRecords)
{
    ASSERT_EQ(store.Record(Entry(5, "bailu", "http://kept", "http://bailu.cn/kept")), std::nullopt);
    // The next version of the program, with one step more.
    const char* const laterSteps[] = {HistorySchemaSteps()[0],
                                      "ALTER TABLE shortening ADD COLUMN note TEXT NOT NULL DEFAULT ''"};
    // The arguments are the file, the busy timeout and the list of schema steps the file is
    // brought up to.
    const HistoryStore later(File(), HistoryStore::DefaultBusyTimeoutMs, laterSteps);
    ASSERT_EQ(later.Record(Entry(6, "tamlo", "http://new", "http://tamlo.cn/new")), std::nullopt);
    RawDatabase raw(File());
    EXPECT_EQ(raw.Number("PRAGMA user_version"), 2);
    EXPECT_EQ(raw.Number("SELECT count(*) FROM shortening WHERE note = ''"), 2);
    EXPECT_EQ(later.List().entries.size(), 2U);
}

// When a step fails, it is undone together with the version bump: user_version stays 1, the old
// row remains and the new entry is not written.
TEST_F(HistoryStoreTest, FailedUpgradeStepLeavesTheFileAsItWas)
{
    ASSERT_EQ(store.Record(Entry(5, "bailu", "http://kept", "http://bailu.cn/kept")), std::nullopt);
    const char* const brokenSteps[] = {HistorySchemaSteps()[0], "CREATE INDEX broken ON shortening (missing)"};
    const HistoryStore later(File(), HistoryStore::DefaultBusyTimeoutMs, brokenSteps);
    const std::optional<HistoryProblem> problem = later.Record(Entry(6, "tamlo", "http://new", "http://n"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, HistoryProblemKind::Other);
    // detail carries SQLite's own error message.
    EXPECT_EQ(problem->detail, "no such column: missing");
    RawDatabase raw(File());
    EXPECT_EQ(raw.Number("PRAGMA user_version"), 1);
    EXPECT_EQ(raw.Number("SELECT count(*) FROM shortening"), 1);
}

// A file whose user_version exceeds the known steps is reported as TooNew by both Record and List,
// and not one byte of it changes.
TEST_F(HistoryStoreTest, FileOfALaterVersionIsLeftUntouched)
{
    ASSERT_EQ(store.Record(Entry(5, "bailu", "http://kept", "http://bailu.cn/kept")), std::nullopt);
    {
        RawDatabase raw(File());
        ASSERT_EQ(raw.Exec("PRAGMA user_version = 7"), SQLITE_OK);
    }
    const std::string before = ReadFile(File());
    const std::optional<HistoryProblem> problem = store.Record(Entry(6, "tamlo", "http://new", "http://n"));
    EXPECT_EQ(problem, (HistoryProblem{HistoryProblemKind::TooNew, File(), {}}));
    EXPECT_EQ(store.List().problem, problem);
    EXPECT_EQ(ReadFile(File()), before);
}

// 8192 bytes of x carry no SQLite header. Record, List and Clear all report Corrupt, and the
// garbage is still there byte for byte afterwards.
TEST_F(HistoryStoreTest, CorruptFileIsReportedAndNotOverwritten)
{
    fs::create_directories(File().parent_path());
    const std::string garbage(8192, 'x');
    std::ofstream(File(), std::ios::binary) << garbage;
    const std::optional<HistoryProblem> problem = store.Record(Entry(1, "tamlo", "http://a", "http://b"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, HistoryProblemKind::Corrupt);
    EXPECT_EQ(problem->file, File());
    EXPECT_EQ(problem->detail, "file is not a database");
    const HistoryListing listing = store.List();
    ASSERT_TRUE(listing.problem.has_value());
    EXPECT_EQ(listing.problem->kind, HistoryProblemKind::Corrupt);
    EXPECT_EQ(store.Clear()->kind, HistoryProblemKind::Corrupt);
    EXPECT_EQ(ReadFile(File()), garbage);
}

TEST_F(HistoryStoreTest, FileHeldByAnotherWriterIsReportedAsLocked)
{
    ASSERT_EQ(store.Record(Entry(1, "tamlo", "http://a", "http://b")), std::nullopt);
    RawDatabase other(File());
    // BEGIN IMMEDIATE takes the write lock, and the insert below stays uncommitted, so any second
    // writer has to wait.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(other.Exec("INSERT INTO shortening VALUES (NULL, 9, 'baidu', 'http://held', 'http://dwz.cn/h')"),
              SQLITE_OK);
    // With a 50 ms busy timeout this store gives up quickly instead of waiting out the default.
    const HistoryStore impatient(File(), 50);
    const std::optional<HistoryProblem> problem = impatient.Record(Entry(2, "tamlo", "http://c", "http://d"));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, HistoryProblemKind::Locked);
    EXPECT_EQ(problem->detail, "database is locked");
    // A reader is not held up by a writer that has not committed yet.
    EXPECT_EQ(impatient.List().entries.size(), 1U);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_EQ(impatient.Record(Entry(3, "tamlo", "http://e", "http://f")), std::nullopt);
    // There are three rows: the first entry, the held insert now committed, and the entry just
    // recorded.
    EXPECT_EQ(impatient.List().entries.size(), 3U);
}

TEST_F(HistoryStoreTest, NoLocationIsReportedByEveryCall)
{
    // With no location, every call answers NoLocation with an empty file and detail.
    const HistoryStore nowhere(std::nullopt);
    const HistoryProblem expected{HistoryProblemKind::NoLocation, {}, {}};
    EXPECT_EQ(nowhere.Record(Entry(1, "tamlo", "http://a", "http://b")), expected);
    EXPECT_EQ(nowhere.List().problem, expected);
    EXPECT_EQ(nowhere.Clear(), expected);
}

#ifndef _WIN32
// The tests below need POSIX processes: fork, an ordinary user account, a
// file size limit. The Windows build does not have them.

// Runs `work` in a child process as an ordinary user (nobody, when the tests
// run as root, since root writes any file) and returns its exit status.
template <typename Work>
int InChildAsOrdinaryUser(Work work)
{
    // The child leaves through _exit, so it never returns into the parent's copy of the test
    // program.
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit code 100 tells the parent that the switch to the ordinary user failed.
        if (!testing::BecomeOrdinaryUser()) {
            ::_exit(100);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that did not exit normally, for example one killed by a signal, reads as 200.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// The tests' ordinary user (support/ordinary_user.h, which the command
// line's child processes become as well) is one: not root, and none of root's
// groups (a supplementary group would let it write what it should not).
TEST(OrdinaryUserChildTest, HasNeitherRootsIdsNorItsGroups)
{
    const bool root = ::geteuid() == 0;
    const uid_t ourUid = ::geteuid();
    // Root here may have no supplementary group at all; give it two (its
    // own group and adm, as a login shell of root often has) for the test.
    std::vector<gid_t> saved(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    ASSERT_EQ(::getgroups(static_cast<int>(saved.size()), saved.data()), static_cast<int>(saved.size()));
    const gid_t rootGroups[] = {0, 4};
    if (root) {
        // Only root may call setgroups. The saved list is restored afterwards, so later tests in
        // this process keep the original groups.
        ASSERT_EQ(::setgroups(2, rootGroups), 0);
    }
    // For root, the child's real and effective uid and gid must be the ordinary user's, with no
    // supplementary group left. Exit codes 1 to 3 name which check failed.
    const int status = InChildAsOrdinaryUser([root, ourUid] {
        if (!root) {
            return ::geteuid() == ourUid ? 0 : 1;  // already ordinary: nothing to change
        }
        if (::getuid() != testing::kOrdinaryUserId || ::geteuid() != testing::kOrdinaryUserId ||
            ::getgid() != testing::kOrdinaryGroupId || ::getegid() != testing::kOrdinaryGroupId) {
            return 2;
        }
        return ::getgroups(0, nullptr) == 0 ? 0 : 3;
    });
    if (root) {
        ::setgroups(saved.size(), saved.data());
    }
    EXPECT_EQ(status, 0) << "1: uid changed; 2: still root's ids; 3: root's supplementary groups kept; "
                            "100: a step of the switch failed";
}

// The history is written as the test's user, then made readable but not writable. A child running
// as the ordinary user must get ReadOnly from Record, yet still list the one entry without a
// problem.
TEST_F(HistoryStoreTest, ReadOnlyFileIsReportedAndStillListed)
{
    ASSERT_EQ(store.Record(Entry(1, "tamlo", "http://a", "http://b")), std::nullopt);
    // The temporary folder is opened to everyone so that the ordinary user can reach the folders
    // below it.
    fs::permissions(folder.Path(), fs::perms::all);
    for (const fs::path& path : {folder.Path() / "data", File().parent_path()}) {
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    // The file and its folder can be read, not written.
    for (const auto& file : fs::directory_iterator(File().parent_path())) {
        // Every file in the folder loses its write bits, not just history.sqlite.
        fs::permissions(file.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The folder itself changes last: it can be read and entered, but no file can be created in
    // it.
    fs::permissions(File().parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = File();
    const int status = InChildAsOrdinaryUser([&file] {
        const HistoryStore readOnly(file);
        const std::optional<HistoryProblem> problem = readOnly.Record(Entry(2, "tamlo", "http://c", "http://d"));
        if (!problem) {
            return 1;
        }
        if (problem->kind != HistoryProblemKind::ReadOnly) {
            // Exit codes of 10 plus the kind, or 30 plus the kind, carry the unexpected problem's
            // kind back to the parent.
            return 10 + static_cast<int>(problem->kind);
        }
        const HistoryListing listing = readOnly.List();
        if (listing.problem) {
            return 30 + static_cast<int>(listing.problem->kind);
        }
        return listing.entries.size() == 1 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << "1: recorded; 1x: other problem kind x; 2: listing wrong; 3x: listing problem x";
}

// No file in the child may grow past the history's present size, so recording a 20000-character
// address must fail as DiskFull. Afterwards the file still passes integrity_check and holds only
// the first entry.
TEST_F(HistoryStoreTest, FileThatCannotGrowIsReportedAsFullAndKeepsItsRecords)
{
    ASSERT_EQ(store.Record(Entry(1, "tamlo", "http://a", "http://b")), std::nullopt);
    const auto size = static_cast<rlim_t>(fs::file_size(File()));
    const pid_t child = ::fork();
    if (child == 0) {
        // The disk is full as far as this process goes: no file grows past
        // the history's present size.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are equal, so the child cannot raise the limit again.
        const rlimit limit{size, size};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string huge = "http://example.com/" + std::string(20000, 'x');
        // The child uses its own copy of the fixture's store, inherited through fork.
        const std::optional<HistoryProblem> problem = store.Record(Entry(2, "baidu", huge, "http://dwz.cn/h"));
        ::_exit(!problem                                        ? 1
                : problem->kind == HistoryProblemKind::DiskFull ? 0
                                                                : 10 + static_cast<int>(problem->kind));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives -1 when the child did not exit normally.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "1: recorded; 1x: problem kind x instead";
    RawDatabase raw(File());
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw.Get(), "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    EXPECT_EQ(store.List().entries, std::vector<HistoryEntry>{Entry(1, "tamlo", "http://a", "http://b")});
}

// Two children each record 150 entries into a file neither has created yet, so they race on the
// folder, the schema and the inserts. Every Record must succeed, and all 300 short addresses must
// be listed.
TEST_F(HistoryStoreTest, TwoProcessesWritingAtOnceKeepEveryRecord)
{
    constexpr int PerProcess = 150;
    std::vector<pid_t> children;
    for (const char* service : {"baidu", "bailu"}) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Both start on a file that does not exist yet.
            const HistoryStore mine(File());
            for (int i = 0; i < PerProcess; ++i) {
                // A short address is the service plus the index, baidu0 to baidu149 and bailu0 to
                // bailu149, so all 300 differ. Any reported problem ends the child with code 1.
                if (mine.Record(Entry(i, service, "http://long/" + std::to_string(i), service + std::to_string(i)))) {
                    ::_exit(1);
                }
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a problem";
    }
    std::set<std::string> shortUrls;
    for (const HistoryEntry& entry : store.List().entries) {
        shortUrls.insert(entry.shortUrl);
    }
    // The set holds distinct values, so a size of 300 means every record written by either child
    // was listed.
    EXPECT_EQ(shortUrls.size(), 2U * PerProcess);
    // Spot-checks the first record of one writer and the last record of the other.
    EXPECT_EQ(shortUrls.count("baidu0") + shortUrls.count("bailu149"), 2U);
}

#endif  // _WIN32

}  // namespace
}  // namespace tamlo
