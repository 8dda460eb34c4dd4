// tamlo_shorturl with arguments, run as a script would run it. The tests of
// CommandLineTest need no service; those of CommandLineServiceTest talk to
// the local stand-in inside the private network of run_in_private_network.sh.
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "history/history_store.h"
#include "services_stand_in.h"
#include "temp_folder.h"
#include "web/http_settings.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::ChildResult;
using testing::RunChild;
using testing::TempFolder;

// Each failure line the program prints ends with this text, sometimes followed by a reason in
// full-width parentheses. So the tests build expected errors as "tamlo_shorturl: <address>: " +
// Fallback + reason.
constexpr const char* Fallback = "发生未定义错误，请尝试其它短网址服务！";

// Reads the whole file in binary mode, so request files keep their CR LF bytes for exact
// comparison. It yields an empty string when the file cannot be opened, which the manual-page test
// checks for.
std::string ReadFile(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from parsing as a function
    // declaration.
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// Every test gets a fresh TempFolder. Options points XDG_DATA_HOME and XDG_CONFIG_HOME into it, so
// the child's history and added services live there and nowhere else. The fixture's own
// HistoryStore calls open the same file the child uses.
class CommandLineTest : public ::testing::Test {
protected:
    // This is the history path the child derives from XDG_DATA_HOME. Writing records here before a
    // run is how tests seed what the child will list.
    fs::path HistoryFile() const { return folder.Path() / "tamlo_shorturl" / "history.sqlite"; }
    // The configuration lies in the test's folder too: never the user's services.
    fs::path ServiceFolder() const { return folder.Path() / "config" / "tamlo_shorturl" / "services"; }

    // The three fixed variables come first and extraEnvironment is appended after them. A subclass
    // can add entries such as TAMLO_TEST_CONNECT_TO before any child is started.
    ChildOptions Options(std::vector<std::string> arguments, std::string input = {}) const
    {
        ChildOptions options;
        options.arguments = std::move(arguments);
        options.input = std::move(input);
        // TZ=UTC makes listed times fixed: records stored at 1000 and 61000 print as 1970-01-01
        // 00:00:01 and 00:01:01, so the stored time counts milliseconds.
        options.environment = {{"XDG_DATA_HOME", folder.Path().string()},
                               {"XDG_CONFIG_HOME", (folder.Path() / "config").string()},
                               {"TZ", "UTC"}};
        options.environment.insert(options.environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        return options;
    }
    // Runs the program to completion with the given arguments and standard input, collecting the
    // exit code, stdout and stderr.
    ChildResult Run(std::vector<std::string> arguments, std::string input = {}) const
    {
        return RunChild(TAMLO_PROGRAM, Options(std::move(arguments), std::move(input)));
    }
    // Reads the history straight from the database, bypassing the program. A reported problem
    // becomes a test failure, but the entries are still returned. As the service tests show,
    // entries come newest first: recorded[0] is the last address given.
    std::vector<HistoryEntry> Recorded() const
    {
        const HistoryListing listing = HistoryStore(HistoryFile()).List();
        EXPECT_EQ(listing.problem, std::nullopt);
        return listing.entries;
    }
    // Writes 4096 'x' bytes where the database belongs, which makes SQLite report "file is not a
    // database". The parent folders are created first because no run has made them yet.
    void MakeHistoryCorrupt() const
    {
        fs::create_directories(HistoryFile().parent_path());
        std::ofstream(HistoryFile(), std::ios::binary) << std::string(4096, 'x');
    }

    TempFolder folder;
    // Appended to every child's environment by Options, after the fixed variables.
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
};

TEST_F(CommandLineTest, HelpAndVersion)
{
    const ChildResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind(text, 0) == 0 checks that the help output starts with the usage line; the rest of the
    // help may follow.
    EXPECT_EQ(help.out.rfind("用法：tamlo_shorturl --service tamlo|baidu|bailu [--no-history] [--tsv] 网址…\n", 0), 0U)
        << help.out;
    EXPECT_EQ(help.err, "");
    const ChildResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The project version as CMake has it, not a copy in the program's source.
    EXPECT_EQ(version.out, std::string("tamlo_shorturl ") + TAMLO_PROJECT_VERSION + "\n");
}

// Terminal columns of a UTF-8 text as glibc's wcswidth counts them: a judge
// independent of the program's own count. -1 when the text is not printable.
int Columns(const std::string& utf8)
{
    // mbstowcs only decodes UTF-8 under a UTF-8 LC_CTYPE. The locale is set back to "C" before
    // returning, so other tests see no change. Each Chinese character counts two columns here.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        ADD_FAILURE() << "glibc's C.UTF-8 locale is missing";
        return -1;
    }
    // UTF-8 never gives more wide characters than it has bytes, so size + 1 leaves room for the
    // terminator.
    std::wstring wide(utf8.size() + 1, L'\0');
    const std::size_t length = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
    // mbstowcs returns (size_t)-1 on an invalid sequence, and wcswidth returns -1 for a
    // non-printable character such as a tab. Either way the result is -1, which fails the
    // 80-column check.
    const int columns = length == static_cast<std::size_t>(-1) ? -1 : ::wcswidth(wide.c_str(), length);
    std::setlocale(LC_CTYPE, "C");
    return columns;
}

// Splits on '\n' and keeps empty lines as "", which the help test uses to find its table. Text
// after the last newline is dropped, so "a\n\nb\n" gives "a", "", "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

TEST_F(CommandLineTest, HelpDescribesEveryOptionInOneColumn)
{
    // Every option the program takes, as --help names it.
    const std::vector<std::string> names = {"-s, --service 服务",
                                            "--service-file 文件",
                                            "--prompt 文字",
                                            "-",
                                            "--no-history",
                                            "--tsv",
                                            "--history [文字]",
                                            "--clear-history",
                                            "--services",
                                            "--add-service 文件",
                                            "--remove-service 名称",
                                            "-h, --help",
                                            "-V, --version"};
    const std::vector<std::string> lines = Lines(Run({"--help"}).out);
    // The table is the block that follows the first empty line.
    const auto first = std::find(lines.begin(), lines.end(), "");
    // A missing blank line means there is no table to check, so the test stops here rather than
    // walking past the end.
    ASSERT_NE(first, lines.end());
    const auto last = std::find(first + 1, lines.end(), "");
    // last - first is one more than the number of rows between the blank lines. Being greater than
    // 13 means there is at least one row per option.
    ASSERT_GT(last - first, static_cast<std::ptrdiff_t>(names.size()));
    std::vector<std::string> seen;
    int descriptionColumn = -1;
    for (auto line = first + 1; line != last; ++line) {
        SCOPED_TRACE(*line);
        EXPECT_LE(Columns(*line), 80) << "wider than a terminal";
        // A row made only of spaces has no start, and the assertion rejects it.
        const std::size_t start = line->find_first_not_of(' ');
        ASSERT_NE(start, std::string::npos);
        // A line starts with an option's names or carries on a description.
        std::size_t namesEnd = start;
        // A name matches only when a space follows it, so "-" cannot match a row starting with
        // "--no-history". A continuation row matches no name, and its description column is just
        // its indent.
        for (const std::string& name : names) {
            if (line->compare(start, name.size(), name) == 0 && line->size() > start + name.size() &&
                line->at(start + name.size()) == ' ') {
                seen.push_back(name);
                namesEnd = start + name.size();
                // At least two spaces must separate the names from the description, or the two
                // columns would read as one.
                EXPECT_EQ(line->compare(namesEnd, 2, "  "), 0) << "names and description run together";
            }
        }
        const std::size_t description = line->find_first_not_of(' ', namesEnd);
        ASSERT_NE(description, std::string::npos);
        // The column is counted in terminal columns rather than bytes. Placeholders such as 服务 are
        // six bytes but four columns, so a byte count would misalign the rows.
        const int column = Columns(line->substr(0, description));
        // The first row fixes the column that every later row, continuation rows included, must
        // match.
        if (descriptionColumn < 0) {
            descriptionColumn = column;
        }
        EXPECT_EQ(column, descriptionColumn);
    }
    // Comparing the whole vector checks at once that no option is missing, none is repeated and
    // the order is right.
    EXPECT_EQ(seen, names) << "each option once, in this order";
}

TEST_F(CommandLineTest, HelpNamesTheHistoryFileAsTheManualPageDoes)
{
    const std::string help = Run({"--help"}).out;
    // Each path --help gives: the word that ends in the file's name.
    std::vector<std::string> paths;
    const std::string file = "history.sqlite";
    // Each occurrence of the file name is extended back to the previous space or newline. When
    // there is none, find_last_of gives npos and npos + 1 wraps to 0, the start of the help.
    for (std::size_t at = help.find(file); at != std::string::npos; at = help.find(file, at + 1)) {
        const std::size_t start = help.find_last_of(" \n", at) + 1;
        paths.push_back(help.substr(start, at + file.size() - start));
    }
    // Exactly these two paths, in this order, must appear, so the help names both the variable
    // form and the default.
    EXPECT_EQ(paths, (std::vector<std::string>{"$XDG_DATA_HOME/tamlo_shorturl/history.sqlite",
                                               "~/.local/share/tamlo_shorturl/history.sqlite"}))
        << help;
    const std::string page = ReadFile(TAMLO_MANUAL_PAGE);
    ASSERT_FALSE(page.empty()) << "cannot read " << TAMLO_MANUAL_PAGE;
    // The FILES section runs from its heading to the next "\n.SH ". If there is no later heading,
    // find returns npos and substr takes the rest of the page.
    const std::size_t files = page.find("\n.SH FILES\n");
    ASSERT_NE(files, std::string::npos) << "the manual page has no FILES section";
    const std::string section = page.substr(files, page.find("\n.SH ", files + 1) - files);
    for (const std::string& path : paths) {
        EXPECT_NE(section.find(path), std::string::npos) << path << " is not in the manual page's FILES:\n" << section;
    }
}

// One usage error: a trace name, the arguments, and the exact stderr expected.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* err;
};

// Usage errors exit with 2, print nothing on stdout and give one stderr line that points to
// --help.
TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndAOneLineHint)
{
    const UsageCase cases[] = {
        {"no service",
         {"http://a"},
         "tamlo_shorturl: 缺少 --service tamlo|baidu|bailu（或添加的服务名称、--service-file）（详见 tamlo_shorturl "
         "--help）\n"},
        {"unknown service",
         {"-s", "x", "http://a"},
         "tamlo_shorturl: 未知的服务“x”，可用 tamlo、baidu、bailu（详见 tamlo_shorturl --help）\n"},
        {"unknown option", {"--fast"}, "tamlo_shorturl: 未知的选项“--fast”（详见 tamlo_shorturl --help）\n"},
    };
    for (const UsageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ChildResult result = Run(testCase.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, testCase.err);
    }
    // No case may leave a history file behind, so none of these runs got as far as opening the
    // history.
    EXPECT_FALSE(fs::exists(HistoryFile()));
}

TEST_F(CommandLineTest, EmptyAddressFailsWithoutARequest)
{
    // An empty address is an ordinary failure, exit 1, not a usage error with exit 2, even though
    // the service is valid.
    const ChildResult result = Run({"-s", "tamlo", ""});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tamlo_shorturl: 原网址不能为空!\n");
}

TEST_F(CommandLineTest, HistoryIsListedNewestFirstFilteredAndCleared)
{
    // Record takes time, service, long address and short address, in that order. The listing
    // prints time, service, short, long, as the expected lines show.
    const HistoryStore store(HistoryFile());
    ASSERT_EQ(store.Record({1000, "tamlo", "http://例子.cn/a", "http://tamlo.cn/a"}), std::nullopt);
    ASSERT_EQ(store.Record({61000, "bailu", "http://other.org/b", "http://bailu.cn/b"}), std::nullopt);

    // The newer record (61000) is listed before the older one (1000).
    const ChildResult all = Run({"--history"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out,
              "1970-01-01 00:01:01\tbailu\thttp://bailu.cn/b\thttp://other.org/b\n"
              "1970-01-01 00:00:01\ttamlo\thttp://tamlo.cn/a\thttp://例子.cn/a\n");
    EXPECT_EQ(all.err, "");
    // The filter text 例子 appears only in the first record's long address, so only that line is
    // kept.
    EXPECT_EQ(Run({"--history", "例子"}).out, "1970-01-01 00:00:01\ttamlo\thttp://tamlo.cn/a\thttp://例子.cn/a\n");

    const ChildResult cleared = Run({"--clear-history"});
    EXPECT_EQ(cleared.exitCode, 0);
    // Clearing succeeds silently on both streams.
    EXPECT_EQ(cleared.out + cleared.err, "");
    EXPECT_EQ(Run({"--history"}).out, "");
}

// One empty-listing case. recorded seeds a record, and errorIsTerminal attaches stderr to a
// pseudo-terminal.
struct EmptyHistoryCase {
    const char* name;
    bool recorded;  // one record before the listing
    std::vector<std::string> arguments;
    bool errorIsTerminal;
    const char* expectedErr;
};

TEST_F(CommandLineTest, EmptyHistoryIsSaidOnlyToATerminal)
{
    const EmptyHistoryCase cases[] = {
        {"nothing recorded, into a pipe", false, {"--history"}, false, ""},
        {"nothing recorded, on a terminal", false, {"--history"}, true, "（无历史记录）\n"},
        {"nothing matches the filter, on a terminal", true, {"--history", "none"}, true, "（无历史记录）\n"},
        {"records listed, on a terminal", true, {"--history"}, true, ""},
    };
    for (const EmptyHistoryCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // All cases share one folder, so each case clears what the previous one recorded.
        ASSERT_EQ(HistoryStore(HistoryFile()).Clear(), std::nullopt);
        if (testCase.recorded) {
            ASSERT_EQ(HistoryStore(HistoryFile()).Record({1000, "tamlo", "http://e.cn/a", "http://tamlo.cn/a"}),
                      std::nullopt);
        }
        ChildOptions options = Options(testCase.arguments);
        options.errorIsTerminal = testCase.errorIsTerminal;
        const ChildResult result = RunChild(TAMLO_PROGRAM, options);
        EXPECT_EQ(result.exitCode, 0);
        // stdout shows the record only when one exists and no filter is given; the filter "none"
        // matches nothing. The "no records" note goes to stderr, and only on a terminal.
        EXPECT_EQ(result.out, testCase.recorded && testCase.arguments.size() == 1
                                  ? "1970-01-01 00:00:01\ttamlo\thttp://tamlo.cn/a\thttp://e.cn/a\n"
                                  : "");
        // A pseudo-terminal turns the line break into CR LF.
        std::string err = result.err;
        // Erasing the CR of each CR LF leaves a plain "\n", so one expected text fits both a pipe
        // and a terminal.
        for (std::size_t at; (at = err.find("\r\n")) != std::string::npos;) {
            err.erase(at, 1);
        }
        EXPECT_EQ(err, testCase.expectedErr);
    }
}

TEST_F(CommandLineTest, StoredRecordsCannotReachTheTerminalOrSplitALine)
{
    // Written before short addresses were checked, or by another program.
    const HistoryStore store(HistoryFile());
    ASSERT_EQ(store.Record({1000, "bailu\x1b]0;title\x07", "http://e.cn/a\tb\nc",
                            "http://b.cn/\x1b[2J\r\xC2\x9B"
                            "1m"}),
              std::nullopt);
    const ChildResult result = Run({"--history"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out,
              "1970-01-01 "
              "00:00:01\tbailu\\x1b]0;title\\x07\thttp://b.cn/\\x1b[2J\\x0d\\u009b1m\thttp://e.cn/a\\x09b\\x0ac\n");
    EXPECT_EQ(result.err, "");
}

// A corrupt database is a failure, exit 1. The message carries the file's path and SQLite's own
// text in parentheses.
TEST_F(CommandLineTest, CorruptHistoryCannotBeListed)
{
    MakeHistoryCorrupt();
    const ChildResult result = Run({"--history"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tamlo_shorturl: 历史记录数据库已损坏：" + HistoryFile().string() + "（file is not a database）\n");
}

class CommandLineServiceTest : public CommandLineTest {
protected:
    // standIn is constructed with the fixture, before SetUp. Every test first checks that it is
    // running, then points the child at it and clears earlier requests.
    void SetUp() override
    {
        ASSERT_TRUE(standIn.IsReady()) << "the services' stand-in did not start";
        // The child is the program's test build: the same connect-to entries
        // reach it through its start-up hook.
        std::string connectTo;
        // The entries are joined with commas: entries "a" and "b" become "a,b" in one environment
        // variable.
        for (const std::string& entry : http::CurrentExchangeSettings().connectTo) {
            connectTo += (connectTo.empty() ? "" : ",") + entry;
        }
        ASSERT_FALSE(connectTo.empty());
        extraEnvironment.emplace_back("TAMLO_TEST_CONNECT_TO", connectTo);
        // Request files from earlier tests would otherwise be counted by Requests().
        for (const auto& entry : fs::directory_iterator(StandInDir())) {
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                fs::remove(entry.path());
            }
        }
        SetMode("");
    }

    std::string StandInDir() const { return standIn.Dir(); }
    void SetMode(const std::string& words) const { standIn.SetMode(words); }
    // Every request the stand-in received, raw, in order.
    std::vector<std::string> Requests() const
    {
        // A std::set orders the files by path, so Requests() lists them in file-name order.
        std::set<fs::path> files;
        for (const auto& entry : fs::directory_iterator(StandInDir())) {
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                files.insert(entry.path());
            }
        }
        std::vector<std::string> requests;
        requests.reserve(files.size());
        for (const fs::path& file : files) {
            requests.push_back(ReadFile(file));
        }
        return requests;
    }

    // Started per test by the fixture and shared by all its runs through StandInDir and SetMode.
    const testing::ServicesStandIn standIn;
};

struct ServiceCase {
    const char* service;
    const char* shortAddress;
};

TEST_F(CommandLineServiceTest, AddressesFromArgumentsEachServiceRecorded)
{
    const ServiceCase cases[] = {
        {"tamlo", "http://tamlo.cn/abc"}, {"baidu", "http://dwz.cn/abc"}, {"bailu", "http://bailu.cn/xyz"}};
    for (const ServiceCase& testCase : cases) {
        SCOPED_TRACE(testCase.service);
        // All three cases write to one history, so each case clears it first to count only its own
        // two records.
        ASSERT_EQ(HistoryStore(HistoryFile()).Clear(), std::nullopt);
        const ChildResult result = Run({"--service", testCase.service, "http://example.com/1", "http://example.com/2"});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, std::string(testCase.shortAddress) + "\n" + testCase.shortAddress + "\n");
        EXPECT_EQ(result.err, "");
        const std::vector<HistoryEntry> recorded = Recorded();
        ASSERT_EQ(recorded.size(), 2U);
        EXPECT_EQ(recorded[0].service, testCase.service);
        EXPECT_EQ(recorded[0].longUrl, "http://example.com/2");
        EXPECT_EQ(recorded[1].longUrl, "http://example.com/1");
        EXPECT_EQ(recorded[0].shortUrl, testCase.shortAddress);
    }
}

TEST_F(CommandLineServiceTest, AddressesFromStandardInputOnePerLine)
{
    SetMode("echo");
    const ChildResult result = Run({"-s", "baidu", "-"}, "http://e.com/one\r\n\nhttp://e.com/two\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://dwz.cn/one\nhttp://dwz.cn/two\n");
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(Requests().size(), 2U);
    // For baidu the address appears right after the blank line that ends the headers, as "url=" in
    // the request body.
    EXPECT_NE(Requests()[0].find("\r\n\r\nurl=http://e.com/one"), std::string::npos) << Requests()[0];
}

TEST_F(CommandLineServiceTest, ByteOrderMarkIsNoPartOfTheFirstAddress)
{
    SetMode("echo");
    // The input starts with a byte order mark. With --tsv each output line is the long address, a
    // tab, and the short one.
    const ChildResult result =
        Run({"-s", "bailu", "--tsv", "-"}, "\xEF\xBB\xBFhttp://e.com/one\r\nhttp://e.com/two\r\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://e.com/one\thttp://bailu.cn/one\nhttp://e.com/two\thttp://bailu.cn/two\n");
    ASSERT_EQ(Requests().size(), 2U);
    // bailu sends the address as a url parameter in a GET request line. Neither the request line
    // nor the record may start with the mark.
    EXPECT_EQ(Requests()[0].substr(0, Requests()[0].find("\r\n")), "GET /api?url=http://e.com/one HTTP/1.1");
    EXPECT_EQ(Recorded().back().longUrl, "http://e.com/one");
}

struct HostileReplyCase {
    const char* name;
    std::string shortAddress;  // what the reply holds where the address belongs
    const char* reason;
};

// A reply can come from anyone on the path: whatever it holds in place of an
// address fails the address, is never recorded, and none of it is printed.
TEST_F(CommandLineServiceTest, ReplyThatIsNoAddressFailsAndNothingOfItIsPrinted)
{
    // Each reason follows Fallback on the same line: control or space characters, a scheme other
    // than http or https, more than 2048 bytes, or no host name.
    const HostileReplyCase cases[] = {
        {"escape sequence", "http://t.cn/\x1b]0;owned\x07\x1b[2J", "（回复的网址含有空白或控制字符）"},
        {"tab", "http://t.cn/a\tb", "（回复的网址含有空白或控制字符）"},
        {"line break", "http://t.cn/a\nfake line", "（回复的网址含有空白或控制字符）"},
        {"javascript address", "javascript:alert(1)", "（回复不是 http 或 https 网址）"},
        {"5,000 bytes", "http://t.cn/" + std::string(5000, 'a'), "（回复的网址超过 2048 字节）"},
        {"lone path", "/abc", "（回复不是 http 或 https 网址）"},
        {"no host", "http:///abc", "（回复的网址没有主机名）"},
    };
    SetMode("short-file");
    for (const HostileReplyCase& testCase : cases) {
        std::ofstream(fs::path(StandInDir()) / "short", std::ios::binary) << testCase.shortAddress;
        // All three services must apply the same checks to the reply.
        for (const char* service : {"tamlo", "baidu", "bailu"}) {
            SCOPED_TRACE(std::string(testCase.name) + ", " + service);
            const ChildResult result = Run({"--tsv", "-s", service, "http://e.com/p"});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, std::string("tamlo_shorturl: http://e.com/p: ") + Fallback + testCase.reason + "\n");
            // Nothing succeeded, so no history file is created at all.
            EXPECT_FALSE(fs::exists(HistoryFile()));
        }
    }
}

TEST_F(CommandLineServiceTest, ControlsInTheGivenAddressCannotSplitATsvLine)
{
    SetMode("echo");
    // The tab in the input address is printed as \x09, so the TSV line still has exactly two
    // fields.
    const ChildResult result = Run({"--tsv", "-s", "baidu", "http://e.com/a\tb/one"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://e.com/a\\x09b/one\thttp://dwz.cn/one\n");
}

TEST_F(CommandLineServiceTest, FailingServicePrintsNothingAndExitsWithOne)
{
    // In "no-member" mode the reply lacks the short address. Each address then gets its own
    // failure line, nothing is printed on stdout and nothing is recorded.
    SetMode("no-member");
    const ChildResult result = Run({"-s", "bailu", "http://e.com/p", "http://例子.cn/"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("tamlo_shorturl: http://e.com/p: ") + Fallback +
                              "\ntamlo_shorturl: http://例子.cn/: " + Fallback + "\n");
    EXPECT_FALSE(fs::exists(HistoryFile()));
}

struct TsvCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
};

TEST_F(CommandLineServiceTest, TsvPairsEachShortAddressWithItsInput)
{
    // Mode words are separated by spaces. "fail-marked" makes the address containing "fail" fail,
    // while the others are echoed as usual.
    SetMode("echo fail-marked");
    const TsvCase cases[] = {
        {"arguments", {"--tsv", "-s", "baidu", "http://e.com/one", "http://e.com/fail", "http://例子.cn/three"}, ""},
        {"standard input",
         {"-s", "baidu", "--tsv", "-"},
         "http://e.com/one\nhttp://e.com/fail\r\nhttp://例子.cn/three\n"},
    };
    for (const TsvCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ChildResult result = Run(testCase.arguments, testCase.input);
        // One failure among successes still gives exit 1. The successful lines keep their input
        // order, with the failed address missing from stdout.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "http://e.com/one\thttp://dwz.cn/one\nhttp://例子.cn/three\thttp://dwz.cn/three\n");
        EXPECT_EQ(result.err, std::string("tamlo_shorturl: http://e.com/fail: ") + Fallback + "\n");
    }
}

TEST_F(CommandLineServiceTest, ChineseAddressRoundTripsThroughCodePage936)
{
    SetMode("echo");
    // 路径 is in code page 936; the emoji is not: it goes out as its UTF-8
    // percent-encoded, and that '%' once more as a value of the url field.
    const ChildResult result = Run({"-s", "bailu", "http://例子.cn/路径", "http://e.cn/😀"});
    EXPECT_EQ(result.exitCode, 0);
    // The emoji address goes out as %F0... and each '%' is then encoded again as %25. Echo mode
    // copies that text, %25 included, into the short address.
    EXPECT_EQ(result.out, "http://bailu.cn/路径\nhttp://bailu.cn/%25F0%259F%2598%2580\n");
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 2U);
    // The request line carries code page 936 bytes, not UTF-8; ReadFile's binary read keeps them
    // intact for a byte-for-byte comparison.
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
              "GET /api?url=http://\xC0\xFD\xD7\xD3.cn/\xC2\xB7\xBE\xB6 HTTP/1.1");
    EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")),
              "GET /api?url=http://e.cn/%25F0%259F%2598%2580 HTTP/1.1");
    const std::vector<HistoryEntry> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 2U);
    // The Chinese address and its short form are recorded in UTF-8, as given. The emoji address
    // below is recorded in its once-encoded form.
    EXPECT_EQ(recorded[1].longUrl, "http://例子.cn/路径");
    EXPECT_EQ(recorded[1].shortUrl, "http://bailu.cn/路径");
    EXPECT_EQ(recorded[0].longUrl, "http://e.cn/%F0%9F%98%80");
}

TEST_F(CommandLineServiceTest, NoHistoryRecordsNothing)
{
    // --no-history must not even create the database file.
    const ChildResult result = Run({"--no-history", "-s", "tamlo", "http://e.com/p"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://tamlo.cn/abc\n");
    EXPECT_FALSE(fs::exists(HistoryFile()));
}

TEST_F(CommandLineServiceTest, CorruptHistoryDoesNotStopShortening)
{
    // A corrupt history warns once and then lets every address be shortened, with exit 0.
    MakeHistoryCorrupt();
    const ChildResult result = Run({"-s", "tamlo", "http://e.com/1", "http://e.com/2"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://tamlo.cn/abc\nhttp://tamlo.cn/abc\n");
    // Once for the batch, not once per address.
    EXPECT_EQ(result.err, "tamlo_shorturl: 未记入历史：历史记录数据库已损坏：" + HistoryFile().string() +
                              "（file is not a database）\n");
}

TEST_F(CommandLineServiceTest, ReadOnlyHistoryDoesNotStopShortening)
{
    // Recording first creates the folder and the database, whose permissions are then taken away.
    ASSERT_EQ(HistoryStore(HistoryFile()).Record({1, "tamlo", "http://old", "http://tamlo.cn/old"}), std::nullopt);
    const fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Every file in the folder loses its write bits, including any files SQLite keeps beside the
    // database.
    for (const auto& file : fs::directory_iterator(HistoryFile().parent_path())) {
        fs::permissions(file.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The folder keeps its execute bits so the database can still be reached, but it loses its
    // write bits, so no new file can be created in it.
    fs::permissions(HistoryFile().parent_path(), readOnlyFolder);
    ChildOptions options = Options({"-s", "tamlo", "http://e.com/1"});
    options.asOrdinaryUser = true;  // root would write the file anyway
    // The build tree may lie where that user cannot reach (a clone in a
    // private temporary folder): the user runs a copy in the test's folder.
    const fs::path program = folder.Path() / "program_copy";
    // Copies the program byte for byte, then makes it executable for everyone.
    std::ofstream(program, std::ios::binary) << std::ifstream(TAMLO_PROGRAM, std::ios::binary).rdbuf();
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const ChildResult result = RunChild(program.string(), options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "http://tamlo.cn/abc\n");
    EXPECT_EQ(
        result.err.rfind("tamlo_shorturl: 未记入历史：历史记录数据库只读，无法写入：" + HistoryFile().string(), 0), 0U)
        << result.err;
    // A single newline in stderr means the read-only warning appears once and nothing else is
    // written there.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    // Only the record written before the run remains; the run added nothing.
    EXPECT_EQ(Recorded().size(), 1U);
}

std::string ManyAddresses(int count, const std::string& prefix)
{
    std::string input;
    for (int i = 1; i <= count; ++i) {
        input += "http://e.com/" + prefix + std::to_string(i) + "\n";
    }
    return input;
}

TEST_F(CommandLineServiceTest, BatchKilledHalfwayKeepsEveryAddressItPrinted)
{
    // "slow" delays each reply so that the kill lands partway through the 12 addresses.
    SetMode("echo slow");
    ChildProcess batch(TAMLO_PROGRAM, Options({"-s", "baidu", "-"}, ManyAddresses(12, "k")));
    std::vector<std::string> printed;
    std::string line;
    // Reads lines as the child prints them, stopping after four or when the output ends.
    while (printed.size() < 4 && batch.ReadOutputLine(line)) {
        printed.push_back(line);
    }
    // SIGKILL runs no handler in the child. Every printed address must therefore already be in the
    // history when its line appears.
    batch.Kill(SIGKILL);
    const ChildResult result = batch.Finish();
    // Whatever else reached the pipe before the kill was printed too.
    for (std::size_t at = 0, end; (end = result.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string more = result.out.substr(at, end - at);
        if (std::find(printed.begin(), printed.end(), more) == printed.end()) {
            printed.push_back(more);
        }
    }
    // The harness reports -1 for a child ended by a signal.
    EXPECT_EQ(result.exitCode, -1) << "killed, not finished";
    ASSERT_GE(printed.size(), 4U);
    // Fewer than 12 printed lines shows the batch was cut off midway rather than finishing before
    // the kill.
    ASSERT_LT(printed.size(), 12U) << "the kill came too late to be halfway";
    std::set<std::string> recorded;
    for (const HistoryEntry& entry : Recorded()) {
        recorded.insert(entry.shortUrl);
    }
    for (const std::string& shortAddress : printed) {
        EXPECT_EQ(recorded.count(shortAddress), 1U) << shortAddress;
    }
}

TEST_F(CommandLineServiceTest, TwoBatchesAtOnceKeepAllTheirRecords)
{
    SetMode("echo");
    // Both children start before either is waited on, so the two batches write to the same history
    // at the same time.
    ChildProcess first(TAMLO_PROGRAM, Options({"-s", "baidu", "-"}, ManyAddresses(15, "a")));
    ChildProcess second(TAMLO_PROGRAM, Options({"-s", "bailu", "-"}, ManyAddresses(15, "b")));
    const ChildResult firstResult = first.Finish();
    const ChildResult secondResult = second.Finish();
    EXPECT_EQ(firstResult.exitCode, 0);
    EXPECT_EQ(secondResult.exitCode, 0);
    EXPECT_EQ(firstResult.err + secondResult.err, "");
    std::set<std::string> recorded;
    for (const HistoryEntry& entry : Recorded()) {
        recorded.insert(entry.shortUrl);
    }
    // Fifteen distinct short addresses from each batch give 30. The two spot checks confirm that
    // each batch's records are present.
    EXPECT_EQ(recorded.size(), 30U);
    EXPECT_EQ(recorded.count("http://dwz.cn/a15") + recorded.count("http://bailu.cn/b1"), 2U);
}

struct ProgressCase {
    const char* name;
    int addresses;
    bool errorIsTerminal;
    const char* expectedErr;
};

TEST_F(CommandLineServiceTest, ProgressLineOnlyForLongBatchesOnATerminal)
{
    SetMode("no-member");  // every address fails: the failures count as they go
    // A CR followed by ESC [K moves to the line start and erases to its end, which is how the
    // progress line is cleared.
    const std::string wipe = "\r\x1b[K";
    auto failLine = [&](int i) {
        return std::string("tamlo_shorturl: http://e.com/p") + std::to_string(i) + ": " + Fallback;
    };
    std::string longBatch;
    for (int i = 1; i <= 4; ++i) {
        // For i = 1 the text is the failure line for p1, then "\r\n" from the pseudo-terminal,
        // then a wipe and "已完成 1/4，失败 1". Each later failure line first wipes the progress line,
        // and one last wipe clears it after the batch.
        longBatch += (i > 1 ? wipe : std::string()) + failLine(i) + "\r\n" + wipe + "已完成 " + std::to_string(i) +
                     "/4，失败 " + std::to_string(i);
    }
    longBatch += wipe;
    // Four addresses on a terminal show progress. Three addresses, or four into a pipe, show none.
    const ProgressCase cases[] = {
        {"four on a terminal", 4, true, longBatch.c_str()},
        {"three are a few", 3, true, ""},
        {"four into a pipe", 4, false, ""},
    };
    for (const ProgressCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ChildOptions options = Options({"-s", "bailu", "-"}, ManyAddresses(testCase.addresses, "p"));
        options.errorIsTerminal = testCase.errorIsTerminal;
        const ChildResult result = RunChild(TAMLO_PROGRAM, options);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // An empty expected text means only that no progress words may appear; the failure lines
        // are not compared here.
        if (*testCase.expectedErr != '\0') {
            EXPECT_EQ(result.err, testCase.expectedErr);
        } else {
            EXPECT_EQ(result.err.find("已完成"), std::string::npos) << result.err;
        }
    }
}

// Services a user adds, from the command line: a definition file pointing
// at the stand-in of their interfaces (port 80 in a private network).
class CommandLineAddedServiceTest : public CommandLineServiceTest {
protected:
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(standIn.Port()); }

    // A definition file in the test's folder; PORT stands for the stand-in's.
    fs::path Definition(const std::string& name, std::string text) const
    {
        // Every "PORT" is replaced with the port number, and the search resumes at the
        // replacement. The digits never contain "PORT", so the loop ends.
        for (std::size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT", at)) {
            text.replace(at, 4, std::to_string(standIn.Port()));
        }
        fs::path file = folder.Path() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

TEST_F(CommandLineAddedServiceTest, AddedOnceListedShortenedThroughAndRemoved)
{
    // The X-Secret header value must never appear in any listing.
    const fs::path file = Definition("is.gd.sxcu", R"({"Version":"15.0.0","Name":"is.gd","DestinationType":
        "URLShortener","RequestMethod":"GET","RequestURL":"http://127.0.0.1:PORT/create.php",
        "Parameters":{"format":"simple","url":"{input}"},"Headers":{"X-Secret":"never shown"}})");
    const ChildResult added = Run({"--add-service", file.string()});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "is.gd\n");
    // Adding a service keeps a copy under the service folder, named after the given file.
    EXPECT_TRUE(fs::exists(ServiceFolder() / "is.gd.sxcu"));

    // Adding a second service with the same name fails with exit 1 unless --replace is given.
    const ChildResult again = Run({"--add-service", file.string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "tamlo_shorturl: 已有名为 “is.gd” 的服务（用 --replace 替换）\n");
    EXPECT_EQ(Run({"--add-service", file.string(), "--replace"}).exitCode, 0);

    const ChildResult listed = Run({"--services"});
    // Each listing row gives the name, "内置" for built-ins or the path of the definition file, and
    // the host. The headers are not shown.
    EXPECT_EQ(listed.out, "tamlo\t内置\ttamlo.cn\nbaidu\t内置\tdwz.cn\nbailu\t内置\tbailu.cn\nis.gd\t" +
                              (ServiceFolder() / "is.gd.sxcu").string() + "\t127.0.0.1\n");
    EXPECT_EQ(listed.out.find("never shown"), std::string::npos);

    // The name is matched without regard to case, so IS.GD finds is.gd. The reply holds the whole
    // input address percent-encoded as one path segment.
    const ChildResult shortened = Run({"--service", "IS.GD", "http://e.com/x?a=1"});
    EXPECT_EQ(shortened.exitCode, 0) << shortened.err;
    EXPECT_EQ(shortened.out, Origin() + "/s/http%3A%2F%2Fe.com%2Fx%3Fa%3D1\n");
    const std::vector<HistoryEntry> recorded = Recorded();
    ASSERT_EQ(recorded.size(), 1U);
    EXPECT_EQ(recorded[0].service, "is.gd");
    EXPECT_EQ(recorded[0].longUrl, "http://e.com/x?a=1");

    // After removal the service file is gone and the name is unknown again, which is a usage error
    // with exit 2. A built-in service cannot be removed.
    EXPECT_EQ(Run({"--remove-service", "is.gd"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(ServiceFolder() / "is.gd.sxcu"));
    const ChildResult gone = Run({"--service", "is.gd", "http://e.com/x"});
    EXPECT_EQ(gone.exitCode, 2);
    EXPECT_EQ(gone.err, "tamlo_shorturl: 未知的服务“is.gd”，可用 tamlo、baidu、bailu（详见 tamlo_shorturl --help）\n");
    EXPECT_EQ(Run({"--remove-service", "tamlo"}).err, "tamlo_shorturl: 内置服务不能删除\n");
}

TEST_F(CommandLineAddedServiceTest, DefinitionFileForOneRunTakesThePromptsText)
{
    // The X-API-KEY header is filled from {prompt:API key}. --prompt supplies that text, so
    // nothing is asked for interactively.
    const fs::path file = Definition("kutt.sxcu", R"({"Version":"16.0.0","Name":"Kutt","DestinationType":"URLShortener",
        "RequestURL":"http://127.0.0.1:PORT/api/v2/links","Headers":{"X-API-KEY":"{prompt:API key}"},"Body":"JSON",
        "Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})");
    const ChildResult typed = Run({"--service-file", file.string(), "--prompt", "test-key", "http://e.com/k"});
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(typed.out, Origin() + "/s/http%3A%2F%2Fe.com%2Fk\n");
    // --service-file uses the definition for this run only and saves nothing.
    EXPECT_FALSE(fs::exists(ServiceFolder()));

    // Without --prompt the request fails. The error text taken from the reply by ErrorMessage
    // follows Fallback in parentheses.
    const ChildResult refused = Run({"--service-file", file.string(), "http://e.com/k"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "tamlo_shorturl: http://e.com/k: 发生未定义错误，请尝试其它短网址服务！（API key is not correct.）\n");
}

TEST_F(CommandLineAddedServiceTest, HostileDefinitionOrReplyGivesAClearLineAndNothingElse)
{
    // A header value containing CR LF is rejected when the service is added. The error names the
    // file and the field path Headers.X, and no service folder is created.
    const fs::path bad = Definition("bad.sxcu", R"({"Version":"15.0.0","DestinationType":"URLShortener",
        "RequestURL":"http://127.0.0.1:PORT/x","Parameters":{"url":"{input}"},"Headers":{"X":"a\r\nHost: evil"}})");
    const ChildResult refused = Run({"--add-service", bad.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "tamlo_shorturl: “bad.sxcu”：Headers.X：请求头的值不能含有换行或控制字符\n");
    EXPECT_FALSE(fs::exists(ServiceFolder()));

    // The reply's error text holds what was sent, escape sequences and all:
    // they reach the terminal escaped.
    const fs::path yourls =
        Definition("yourls.sxcu", R"({"Version":"14.0.0","Name":"Y","DestinationType":"URLShortener",
        "RequestMethod":"GET","RequestURL":"http://127.0.0.1:PORT/yourls-api.php","Parameters":{"signature":"test-key",
        "action":"shorturl","format":"json","url":"{input}"},"URL":"{json:none}","ErrorMessage":"{json:message}"})");
    // The literal is split before "already" because 'a' is a hex digit and would extend the \x07
    // escape. The URL field is missing from the reply, so the address fails. The reply's message
    // repeats the address, and both copies reach stderr with the controls escaped.
    const ChildResult hostile = Run({"--service-file", yourls.string(),
                                     "http://e.com/\x1b]0;t\x07"
                                     "already"});
    EXPECT_EQ(hostile.exitCode, 1);
    EXPECT_EQ(hostile.out, "");
    EXPECT_EQ(hostile.err,
              "tamlo_shorturl: http://e.com/\\x1b]0;t\\x07already: 发生未定义错误，请尝试其它短网址服务！"
              "（http://e.com/\\x1b]0;t\\x07already already exists in database）\n");
}

}  // namespace
}  // namespace tamlo
