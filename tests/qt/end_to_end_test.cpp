// The program's own window, commands, routines and exchange against local
// stand-ins of the three services, reached through their built-in host names:
// as any user through the exchange's test-only connect-to setting, and inside
// a private network namespace (run_in_private_network.sh), where the names
// resolve to 127.0.0.1 and the code runs unmodified.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "qt/box_text.h"
#include "qt/main_window.h"
#include "qt/program_composition.h"
#include "services/service_routines.h"
#include "services/service_table.h"
#include "services_stand_in.h"
#include "support/lateness_watch.h"
#include "temp_folder.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

// Asks the system resolver for IPv4 stream addresses of host on port 80 and returns only the first
// result, in dotted form; a failed lookup or an empty list gives the word "unresolved", which
// never equals an address in a comparison.
std::string ResolveIpv4(const char* host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, "80", &hints, &found) != 0 || found == nullptr) {
        return "unresolved";
    }
    char address[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, address, sizeof address);
    freeaddrinfo(found);
    return address;
}

struct RecordedRequest {
    std::string line;  // the request line with its CR LF, as received
    std::string host;
    std::string body;
};

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standIn_ = std::make_unique<testing::ServicesStandIn>(Listening());
        ASSERT_TRUE(standIn_->IsReady()) << "the services' stand-in did not start";
        for (const auto& entry : fs::directory_iterator(StandInDir())) {
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                fs::remove(entry.path());
            }
        }
        // Every test starts from the empty mode; tests that need other replies set their own mode
        // afterwards.
        SetMode("");
        window.show();
        QApplication::setActiveWindow(&window);
    }

    virtual testing::ServicesStandIn::Listening Listening() const { return testing::ServicesStandIn::Listening::Yes; }

    std::string StandInDir() const { return standIn_->Dir(); }
    void SetMode(const std::string& words) const { standIn_->SetMode(words); }

    // Collects every request- file, sorted by file name; tests that index the result (requests[0],
    // [1], [2]) expect that order to follow the order in which the requests were sent.
    std::vector<RecordedRequest> Requests() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(StandInDir())) {
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<RecordedRequest> requests;
        for (const fs::path& file : files) {
            // Read in binary, so the CR LF pairs the parsing below looks for reach the string
            // unchanged.
            std::ifstream input(file, std::ios::binary);
            const std::string raw((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
            RecordedRequest request;
            const std::size_t lineEnd = raw.find("\r\n");
            request.line = raw.substr(0, lineEnd + 2);
            const std::size_t headersEnd = raw.find("\r\n\r\n", lineEnd);
            // With no blank line the body stays empty; otherwise it is every byte after the four
            // bytes of CR LF CR LF.
            request.body = headersEnd == std::string::npos ? "" : raw.substr(headersEnd + 4);
            // Searching for CR LF before "Host: " matches only a header at the start of a line;
            // the value then starts 8 bytes further, 2 for CR LF plus 6 for "Host: ", and runs to
            // the next CR LF.
            const std::size_t host = raw.find("\r\nHost: ");
            if (host != std::string::npos) {
                const std::size_t start = host + 8;
                request.host = raw.substr(start, raw.find("\r\n", start) - start);
            }
            requests.push_back(request);
        }
        return requests;
    }

    QLineEdit* Box(int number)
    {
        return window.findChild<QLineEdit*>(QString::fromUtf8("编辑框") + QString::number(number));
    }
    QPushButton* Button(int number)
    {
        return window.findChild<QPushButton*>(QString::fromUtf8("按钮") + QString::number(number));
    }

    // Types the address on the page and clicks its button, as a user would.
    void Shorten(int page, const QString& longUrl)
    {
        // Pages count from 1 and tabs from 0; page n's source box is 2n-1 and its result box 2n,
        // so page 3 uses boxes 5 and 6 and button 3.
        window.Tabs().setCurrentIndex(page - 1);
        Box(2 * page - 1)->setText(longUrl);
        // The checks right after Shorten read the result box at once, so the click returns only
        // after the reply has been handled.
        QTest::mouseClick(Button(page), Qt::LeftButton);
    }

    // Held by pointer because it can only be made in SetUp, once the listening choice of the
    // actual fixture class is known.
    std::unique_ptr<testing::ServicesStandIn> standIn_;
    // The program's own start-up, with its history in a folder of the test's.
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
};

// Run inside run_in_private_network.sh only: the unmodified name lookup.
class PrivateNetworkTest : public EndToEndTest {};

TEST_F(PrivateNetworkTest, ServiceHostNamesResolveToTheStandIn)
{
    // Outside the private network these names are not expected to lead to the loopback address, so
    // the test stops at once instead of reporting every host.
    ASSERT_TRUE(standIn_->InPrivateNetwork()) << "run this test through run_in_private_network.sh";
    for (const ServiceEntry& service : Services) {
        EXPECT_EQ(ResolveIpv4(service.host), "127.0.0.1") << service.host;
    }
}

// What one page's request must look like on the wire, and the short address that page then shows;
// body is empty for the pages that send GET.
struct PageCase {
    const char* name;
    int page;
    const char* shortAddress;
    const char* requestLine;
    const char* host;
    const char* body;
};

TEST_F(EndToEndTest, EachPageShowsTheShortAddressOfItsService)
{
    const PageCase cases[] = {
        {"Tamlo: HTML page, first link", 1, "http://tamlo.cn/abc",
         "GET /index.php?url=http://example.com/page HTTP/1.1\r\n", "tamlo.cn", ""},
        {"Baidu: form POST, escaped slashes in the JSON", 2, "http://dwz.cn/abc", "POST /create.php HTTP/1.1\r\n",
         "dwz.cn", "url=http://example.com/page"},
        {"百路: GET, JSON", 3, "http://bailu.cn/xyz", "GET /api?url=http://example.com/page HTTP/1.1\r\n", "bailu.cn",
         ""},
    };
    for (const PageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Cleared for each case, so Requests() returns only the one request of this page.
        for (const auto& entry : fs::directory_iterator(StandInDir())) {
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                fs::remove(entry.path());
            }
        }
        Shorten(testCase.page, QStringLiteral("http://example.com/page"));
        EXPECT_EQ(Box(2 * testCase.page)->text(), QString::fromUtf8(testCase.shortAddress));
        const std::vector<RecordedRequest> requests = Requests();
        // Exactly one request per click; a retry or a second request would fail here.
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].line, testCase.requestLine);
        EXPECT_EQ(requests[0].host, testCase.host);
        EXPECT_EQ(requests[0].body, testCase.body);
    }
    // The start-up wires the history in: every shown address was recorded first.
    const HistoryListing history = program.History().List();
    // Without a problem the listing is complete, so the entries checked below are all there are.
    ASSERT_FALSE(history.problem.has_value());
    std::vector<std::pair<std::string, std::string>> recorded;
    for (const HistoryEntry& entry : history.entries) {
        EXPECT_EQ(entry.longUrl, "http://example.com/page");
        recorded.emplace_back(entry.service, entry.shortUrl);
    }
    // Sorted so the comparison does not depend on the listing's order; the pairs order by service
    // name first.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded,
              (std::vector<std::pair<std::string, std::string>>{
                  {"baidu", "http://dwz.cn/abc"}, {"bailu", "http://bailu.cn/xyz"}, {"tamlo", "http://tamlo.cn/abc"}}));
}

struct FailureCase {
    const char* name;
    int page;
    const char* mode;
};

TEST_F(EndToEndTest, RepliesWithoutAShortAddressShowTheFallbackText)
{
    const FailureCase cases[] = {
        {"Tamlo page without the link markers", 1, "no-marker"},
        {"Baidu JSON without tinyurl", 2, "no-member"},
        {"百路 JSON without url", 3, "no-member"},
        {"Baidu error page instead of JSON", 2, "not-json"},
        {"百路 error page instead of JSON", 3, "not-json"},
        {"Tamlo closes without a reply", 1, "refuse"},
        {"Baidu closes without a reply", 2, "refuse"},
        {"百路 closes without a reply", 3, "refuse"},
    };
    for (const FailureCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SetMode(testCase.mode);
        // The result box holds other text first, so the check below proves the fallback text was
        // written by this click and not left over.
        Box(2 * testCase.page)->setText(QStringLiteral("previous"));
        Shorten(testCase.page, QStringLiteral("http://example.com/page"));
        // Compared as code page 936 bytes through GetBoxText, the form in which the program holds
        // its fallback text.
        EXPECT_EQ(GetBoxText(*Box(2 * testCase.page)), GbkText(UserText::ServiceFallback));
    }
}

TEST_F(EndToEndTest, AddressGoesOutWithOnlyTheBytesADecoderWouldChangeEncoded)
{
    const QString typed = QString::fromUtf8("http://example.com/a b&c=1#frag中文");
    // Only the space, the ampersand and the hash are percent-encoded; the other ASCII characters
    // stay as typed, and the non-ASCII characters go out as raw code page 936 bytes rather than
    // escapes.
    const std::string sent = "http://example.com/a%20b%26c=1%23frag\xD6\xD0\xCE\xC4";
    Shorten(1, typed);
    Shorten(2, typed);
    Shorten(3, typed);
    const std::vector<RecordedRequest> requests = Requests();
    // Three clicks on three pages give one request each, in page order.
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].line, "GET /index.php?url=" + sent + " HTTP/1.1\r\n");
    EXPECT_EQ(requests[1].line, "POST /create.php HTTP/1.1\r\n");
    // The form body carries the same encoded string as the two query strings.
    EXPECT_EQ(requests[1].body, "url=" + sent);
    EXPECT_EQ(requests[2].line, "GET /api?url=" + sent + " HTTP/1.1\r\n");
}

TEST_F(EndToEndTest, SecondClickOnTheSamePageRunsNestedAndTheFirstResultStays)
{
    SetMode("slow echo");
    QStringList shown;
    QObject::connect(Box(2), &QLineEdit::textChanged, [&shown](const QString& text) { shown << text; });
    // Queued, so it runs only when the event loop turns again, which happens while the first click
    // waits for its reply; the second click then completes inside the first.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            Box(1)->setText(QStringLiteral("http://example.com/second"));
            QTest::mouseClick(Button(1), Qt::LeftButton);
        },
        Qt::QueuedConnection);
    Shorten(1, QStringLiteral("http://example.com/first"));

    // The inner click's result is written first and the outer one's last, so the first click's
    // result is what the box keeps.
    EXPECT_EQ(shown, (QStringList{"http://tamlo.cn/second", "http://tamlo.cn/first"}));
    EXPECT_EQ(Requests().size(), 2U);
}

TEST_F(EndToEndTest, ClickOnAnotherPageDuringARequestFillsThatPageFirst)
{
    SetMode("slow echo");
    std::vector<std::string> writes;
    for (int number : {2, 4}) {
        QObject::connect(Box(number), &QLineEdit::textChanged, [&writes, number](const QString& text) {
            writes.push_back(std::to_string(number) + ": " + text.toStdString());
        });
    }
    // Page 2's click is queued to run while page 1's request is out; its result box 4 is filled
    // before page 1's box 2, so the nested request completes first.
    QMetaObject::invokeMethod(
        qApp, [this] { Shorten(2, QStringLiteral("http://example.com/baidu")); }, Qt::QueuedConnection);
    Shorten(1, QStringLiteral("http://example.com/tamlo"));

    EXPECT_EQ(writes, (std::vector<std::string>{"4: http://dwz.cn/baidu", "2: http://tamlo.cn/tamlo"}));
}

TEST_F(EndToEndTest, WindowClosedDuringARequestEndsTheProgramWithinASecond)
{
    // The stand-in never answers: only the closing can end the request early.
    SetMode("stall");
    // True only if the window was already hidden when page 1's result box changed, that is, if the
    // request ended after the close.
    bool closedDuringRequest = false;
    QObject::connect(Box(2), &QLineEdit::textChanged,
                     [this, &closedDuringRequest] { closedDuringRequest = !window.isVisible(); });
    std::chrono::steady_clock::time_point closed;
    // The outer call runs once exec() below has started, so the request is made from inside the
    // application's event loop, and closing the window is what must make exec() return.
    QMetaObject::invokeMethod(
        qApp,
        [this, &closed] {
            // Waits in the queue until the exchange lets the window handle it.
            QMetaObject::invokeMethod(
                qApp,
                [this, &closed] {
                    // Taken just before the key press, so the measured time runs from the close to
                    // exec() returning.
                    closed = std::chrono::steady_clock::now();
                    QTest::keyClick(&window, Qt::Key_Escape);
                },
                Qt::QueuedConnection);
            Shorten(1, QStringLiteral("http://example.com/late"));
        },
        Qt::QueuedConnection);

    testing::LatenessWatch watch;
    const int exitCode = QApplication::exec();  // a lost quit would hang here (the test's timeout)
    const auto closing = std::chrono::steady_clock::now() - closed;
    const std::chrono::milliseconds lateness = watch.Stop();

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(closedDuringRequest);
    // A second, plus what the watch saw of the process waiting its turn.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(closing).count(), 1000 + lateness.count())
        << "woken up to " << lateness.count() << " ms late";
    // The request came back failed; its result went to the closed window only.
    EXPECT_EQ(GetBoxText(*Box(2)), GbkText(UserText::ServiceFallback));
}

// The names lead to a port where nothing listens.
class UnreachableServiceTest : public EndToEndTest {
protected:
    testing::ServicesStandIn::Listening Listening() const override { return testing::ServicesStandIn::Listening::No; }
};

TEST_F(UnreachableServiceTest, EveryPageShowsTheFallbackText)
{
    // Pages 1 to 3 use result boxes 2, 4 and 6.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        Shorten(page, QStringLiteral("http://example.com/page"));
        EXPECT_EQ(GetBoxText(*Box(2 * page)), GbkText(UserText::ServiceFallback));
    }
}

}  // namespace
}  // namespace tamlo
