// While an exchange waits, the window stays alive: the pump runs at least
// every 50 ms, a command it runs nested costs the exchange none of its time,
// and closing the window ends the exchange at once.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "stand_in_server.h"
#include "support/lateness_watch.h"
#include "text/text_operations.h"
#include "web/cookie_jar.h"
#include "web/http_settings.h"
#include "web/pending_events.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The pump's own clock. Every limit below adds what a LatenessWatch saw in
// the same interval: under parallel ctest and the sanitizers the whole
// process may wait its turn, and that is no fault of the exchange.
constexpr milliseconds kMaxPumpGap{50};

std::string Pattern(std::size_t size)
{
    std::string pattern(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        pattern[i] = static_cast<char>(i % 256);
    }
    return pattern;
}

// The longest time between the start, each pump call and the end.
milliseconds LongestGap(Clock::time_point start, std::vector<Clock::time_point> calls, Clock::time_point end)
{
    calls.insert(calls.begin(), start);
    calls.push_back(end);
    Clock::duration longest{};
    for (std::size_t i = 1; i < calls.size(); ++i) {
        longest = std::max(longest, calls[i] - calls[i - 1]);
    }
    return std::chrono::duration_cast<milliseconds>(longest);
}

// A port of 127.0.0.1 whose accept queue is full: a further connect waits
// for an answer that never comes (its SYN is dropped).
class HangingPort {
public:
    HangingPort()
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        // Fill the queue: the first connects at once and stays unaccepted,
        // the second already waits (without blocking us).
        for (int i = 0; i < 2; ++i) {
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // Non-blocking: it answers "in progress"; only the queue it fills matters.
            static_cast<void>(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address));
            fillers_.push_back(filler);
        }
    }
    HangingPort(const HangingPort&) = delete;
    HangingPort& operator=(const HangingPort&) = delete;
    ~HangingPort()
    {
        for (const int filler : fillers_) {
            close(filler);
        }
        close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

class WebFetchWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.IsRunning());
        http::ClearStoredCookies();
    }
    void TearDown() override
    {
        InstallPendingEventsPump({});
        http::ResetExchangeSettings();
    }

    // Fetches url with a pump that notes the time of every call; returns the
    // longest gap, and leaves in lateness_ how late the process was woken
    // meanwhile.
    milliseconds FetchNotingThePump(const std::string& url, Bytes& body, Text& responseHeaders)
    {
        // The process's first exchange also sets libcurl up (TLS library
        // included), once; that is no wait of an exchange.
        EXPECT_EQ(WebFetchText(Text(server_.Url("/zero"))), Text("ab"));
        std::vector<Clock::time_point> calls;
        InstallPendingEventsPump([&calls] { calls.push_back(Clock::now()); });
        testing::LatenessWatch watch;
        const Clock::time_point start = Clock::now();
        body = WebFetch(Text(url), Text(), Text(), nullptr, Text(), &responseHeaders);
        const Clock::time_point end = Clock::now();
        lateness_ = watch.Stop();
        InstallPendingEventsPump({});
        return LongestGap(start, calls, end);
    }

    testing::StandInServer server_;
    milliseconds lateness_{};
};

TEST_F(WebFetchWaitTest, ServerThatStallsBeforeTheStatusLineLeavesThePumpRunning)
{
    Bytes body;
    Text responseHeaders;
    const milliseconds gap = FetchNotingThePump(server_.Url("/late?ms=1500"), body, responseHeaders);

    EXPECT_EQ(body, Bytes(std::string("late")));
    EXPECT_LE(gap.count(), (kMaxPumpGap + lateness_).count())
        << "the process was woken up to " << lateness_.count() << " ms late";
}

TEST_F(WebFetchWaitTest, ConnectThatHangsLeavesThePumpRunningAndEndsUnreachable)
{
    HangingPort hanging;
    ASSERT_GT(hanging.Port(), 0);
    constexpr milliseconds kConnectTimeout{1000};
    http::SetTimeouts({kConnectTimeout, milliseconds(20'000), milliseconds(60'000)});

    Bytes body;
    Text responseHeaders("untouched");
    const Clock::time_point start = Clock::now();
    const milliseconds gap =
        FetchNotingThePump("http://127.0.0.1:" + std::to_string(hanging.Port()) + "/x", body, responseHeaders);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);

    EXPECT_EQ(body, FailureMarker());
    EXPECT_EQ(responseHeaders, Text("untouched"));
    EXPECT_LE(gap.count(), (kMaxPumpGap + lateness_).count())
        << "the process was woken up to " << lateness_.count() << " ms late";
    // took includes the process's first exchange (libcurl and its TLS
    // library set up once, a stand-in round trip): two seconds cover it.
    EXPECT_GE(took.count(), (kConnectTimeout - milliseconds(100)).count());
    EXPECT_LT(took.count(), (kConnectTimeout + milliseconds(2000) + lateness_).count());
}

TEST_F(WebFetchWaitTest, NestedCommandDuringASlowReplyCostsItNoneOfItsTime)
{
    // The outer reply (1 MiB in 32 pieces, ~0.4 s) needs far less than its
    // clocks allow; the nested command alone takes longer than both.
    http::SetTimeouts({milliseconds(2000), milliseconds(500), milliseconds(1500)});
    constexpr std::size_t kSize = std::size_t{1024} * 1024;
    int pumpCalls = 0;
    Text nestedReply;
    InstallPendingEventsPump([&] {
        if (++pumpCalls == 3) {
            nestedReply = WebFetchText(Text(server_.Url("/late?ms=300")));
            std::this_thread::sleep_for(milliseconds(1700));
        }
    });

    Text responseHeaders;
    const Bytes body = WebFetch(Text(server_.Url("/slow-big?n=" + std::to_string(kSize))), Text(), Text(), nullptr,
                                Text(), &responseHeaders);

    EXPECT_EQ(nestedReply, Text("late"));
    EXPECT_EQ(body.Length(), static_cast<int>(kSize));
    EXPECT_TRUE(body.Str() == Pattern(kSize));
    EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\n")) << responseHeaders.Str();
}

TEST_F(WebFetchWaitTest, ClosingTheWindowEndsTheRunningExchangeAtOnce)
{
    // /stall never answers: only the ending can bring the exchange back early.
    static constexpr milliseconds kClosedAfter{200};
    testing::LatenessWatch watch;
    const Clock::time_point start = Clock::now();
    InstallPendingEventsPump([start] {
        if (Clock::now() - start > kClosedAfter) {
            EndRunningExchanges();
        }
    });
    Text responseHeaders("old");
    const Bytes body = WebFetch(Text(server_.Url("/stall")), Text(), Text(), nullptr, Text(), &responseHeaders);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    const milliseconds lateness = watch.Stop();
    InstallPendingEventsPump({});

    EXPECT_EQ(body, Bytes());
    EXPECT_EQ(responseHeaders, BlankText(1024));
    // The closing, the pump turn that sees it, and 250 ms for the exchange to
    // let go of its connection; an exchange that ran on would take its 20 s
    // stall clock.
    EXPECT_LT(took.count(), (kClosedAfter + kMaxPumpGap + milliseconds(250) + lateness).count())
        << "the process was woken up to " << lateness.count() << " ms late";
    // Only the exchanges running at that moment end; later ones run as usual.
    EXPECT_EQ(WebFetchText(Text(server_.Url("/zero"))), Text("ab"));
}

}  // namespace
}  // namespace tamlo
