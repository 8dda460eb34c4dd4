// How replies come back: bodies (error status, zero bytes, megabytes read
// piece by piece), the raw header block and its 1,024-byte buffer, the cookie
// pass over it, redirects, and servers that stall or never stop.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "echoed_request.h"
#include "stand_in_server.h"
#include "text/text_operations.h"
#include "web/cookie_jar.h"
#include "web/http_settings.h"
#include "web/pending_events.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

using testing::ParseEcho;

// Bytes 0, 1, ..., 255, 0, 1, ... up to size. Every byte value including zero occurs, so a body
// cut at a zero byte or mangled anywhere fails the comparison.
std::string Pattern(std::size_t size)
{
    std::string pattern;
    pattern.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        pattern += static_cast<char>(i % 256);
    }
    return pattern;
}

// The pump, the exchange settings and the cookie store all outlive a test. TearDown restores all
// three so that no test inherits another's.
class WebFetchReplyTest : public ::testing::Test {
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
        http::ClearStoredCookies();
    }

    // The Cookie line the server receives with a request to path, or "".
    std::string CookieSentTo(const std::string& path)
    {
        // Returns the first header line beginning with "Cookie: " in the request that the server
        // echoed back.
        for (const std::string& line : ParseEcho(WebFetch(Text(server_.Url(path))).View()).headerLines) {
            if (line.starts_with("Cookie: ")) {
                return line;
            }
        }
        return {};
    }

    testing::StandInServer server_;
};

// A 404 reply still yields its body. The status shows only in the header block.
TEST_F(WebFetchReplyTest, ErrorStatusStillGivesItsBody)
{
    Text responseHeaders;
    EXPECT_EQ(WebFetchText(Text(server_.Url("/status404")), Text(), Text(), nullptr, Text(), &responseHeaders),
              Text("no such page"));
    EXPECT_EQ(responseHeaders.Str(), "HTTP/1.1 404 Not Found\r\nContent-Length: 12\r\nConnection: close\r\n");
}

// WebFetch keeps all five bytes, while WebFetchText stops at the zero byte and gives "ab".
TEST_F(WebFetchReplyTest, BodyWithZeroByteIsWholeAsBytesAndCutAsText)
{
    EXPECT_EQ(WebFetch(Text(server_.Url("/zero"))), Bytes(std::string("ab\0cd", 5)));
    EXPECT_EQ(WebFetchText(Text(server_.Url("/zero"))), Text("ab"));
}

TEST_F(WebFetchReplyTest, LargeBodyArrivesWhileThePumpRunsNestedCommands)
{
    // The server holds back all but the first 64 KiB until /release is asked
    // for, which only a command run by the pump does (a nested exchange).
    // Had the pump not run while the body arrives, the rest would never come.
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 5;
    // The fifth pump call, not the first, fetches /release. By then the first 64 KiB have already
    // arrived, so the nested exchange runs while the outer transfer is open.
    int pumpCalls = 0;
    Text nestedReply;
    InstallPendingEventsPump([&] {
        if (++pumpCalls == 5) {
            nestedReply = WebFetchText(Text(server_.Url("/release")));
        }
    });

    const Bytes body = WebFetch(Text(server_.Url("/big?n=" + std::to_string(kSize))));

    EXPECT_EQ(nestedReply, Text("released"));
    // Compared with == rather than EXPECT_EQ, so a failure prints the length instead of megabytes
    // of bytes.
    EXPECT_TRUE(body.Str() == Pattern(kSize)) << "body of " << body.Length() << " bytes";
}

// A 1023-byte block fits the 1,024-byte buffer. It comes back whole, and the cookie pass stores
// its Set-Cookie line.
TEST_F(WebFetchReplyTest, HeaderBlockOf1023BytesIsDeliveredAndItsCookieTaken)
{
    Text responseHeaders;
    EXPECT_EQ(WebFetchText(Text(server_.Url("/headers?n=1023")), Text(), Text(), nullptr, Text(), &responseHeaders),
              Text("ok"));
    // Asserted first, because the prefix and suffix checks assume the whole block arrived.
    ASSERT_EQ(responseHeaders.Length(), 1023);
    EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\nSet-Cookie: sized1023=1\r\n"));
    EXPECT_TRUE(responseHeaders.Str().ends_with("ppp\r\n"));
    EXPECT_NE(CookieSentTo("/echo").find("sized1023=1"), std::string::npos);
}

// At 1024 bytes the block no longer fits. The caller's "old" is replaced by 1024 spaces, and the
// cookie pass stores nothing from it.
TEST_F(WebFetchReplyTest, HeaderBlockOf1024BytesLeavesSpacesAndNoCookie)
{
    Text responseHeaders("old");
    EXPECT_EQ(WebFetchText(Text(server_.Url("/headers?n=1024")), Text(), Text(), nullptr, Text(), &responseHeaders),
              Text("ok"));
    EXPECT_EQ(responseHeaders, BlankText(1024));
    EXPECT_EQ(CookieSentTo("/echo").find("sized1024"), std::string::npos);
}

// The header block still holds the cookie line after the 0x1A byte, yet only the cookie before
// that byte is stored.
TEST_F(WebFetchReplyTest, ByteOfValue1AEndsTheCookiePass)
{
    Text responseHeaders;
    WebFetch(Text(server_.Url("/sub1a")), Text(), Text(), nullptr, Text(), &responseHeaders);

    // FindText counts from 1; the line after the 0x1A byte starts at 52.
    EXPECT_EQ(FindText(responseHeaders, Text("Set-Cookie: after=1")), 52);
    const std::string cookies = CookieSentTo("/echo");
    EXPECT_NE(cookies.find("before=1"), std::string::npos) << cookies;
    EXPECT_EQ(cookies.find("after=1"), std::string::npos) << cookies;
}

TEST_F(WebFetchReplyTest, RedirectIsFollowedAndTheFinalReplyReported)
{
    Text responseHeaders;
    const Bytes body = WebFetch(Text(server_.Url("/redirect")), Text(), Text(), nullptr, Text(), &responseHeaders);

    // The body is the echo of the hop's request, and responseHeaders holds the final 200 reply
    // rather than the 302.
    EXPECT_EQ(ParseEcho(body.View()).requestLine, "GET /echo/after-redirect HTTP/1.1");
    EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\n")) << responseHeaders.Str();
}

// After the 302 hop the request has no Content-Type or Content-Length line and no body.
TEST_F(WebFetchReplyTest, RedirectedPostContinuesAsGetWithoutBody)
{
    const Bytes body = WebFetch(Text(server_.Url("/redirect")), Text("POST"), Text(), nullptr, Text("a=1"));
    const testing::EchoedRequest echoed = ParseEcho(body.View());

    EXPECT_EQ(echoed.requestLine, "GET /echo/after-redirect HTTP/1.1");
    for (const std::string& line : echoed.headerLines) {
        EXPECT_FALSE(line.starts_with("Content-")) << line;
    }
    EXPECT_EQ(echoed.body, "");
}

// Timeouts of 2 s, 1 s and 2.5 s keep the stalling and endless cases to seconds. The inherited
// TearDown resets them to the defaults.
class WebFetchSlowServerTest : public WebFetchReplyTest {
protected:
    void SetUp() override
    {
        WebFetchReplyTest::SetUp();
        http::SetTimeouts(
            {std::chrono::milliseconds(2000), std::chrono::milliseconds(1000), std::chrono::milliseconds(2500)});
    }
};

// A server that never answers gives an empty body, not the 255-zero failure marker, and the
// response block is blanked. The request block is still written back with its defaults.
TEST_F(WebFetchSlowServerTest, ServerThatNeverAnswersGivesEmptyBodyAndSpaces)
{
    Text requestHeaders;
    Text responseHeaders("old");
    EXPECT_EQ(WebFetch(Text(server_.Url("/stall")), Text(), Text(), &requestHeaders, Text(), &responseHeaders),
              Bytes());
    EXPECT_EQ(responseHeaders, BlankText(1024));
    // The 24-byte Accept-Language line ends the block exactly when FindText, counting from 1,
    // finds it at Length - 23.
    EXPECT_EQ(FindText(requestHeaders, Text("Accept-Language: zh-cn\r\n")), requestHeaders.Length() - 23);
}

// Once some bytes have arrived from a body that never ends, the exchange fails with an empty body
// and a blanked block, rather than returning what it already has.
TEST_F(WebFetchSlowServerTest, ServerThatNeverStopsFailsInsteadOfGivingACutBody)
{
    Text responseHeaders("old");
    EXPECT_EQ(WebFetch(Text(server_.Url("/endless")), Text(), Text(), nullptr, Text(), &responseHeaders), Bytes());
    EXPECT_EQ(responseHeaders, BlankText(1024));
}

}  // namespace
}  // namespace tamlo

namespace tamlo {
namespace {

// One body-limit case. The size is appended to path, and whole says whether the body must arrive
// complete.
struct BodyLimitCase {
    const char* name;
    const char* path;  // {n} stands for the size
    std::size_t size;
    bool whole;  // false: the exchange fails with the empty body
};

void PrintTo(const BodyLimitCase& row, std::ostream* out) { *out << row.name; }

// 1 MiB. Each pair of cases tries exactly this size and one byte more.
constexpr std::size_t kLimit = std::size_t{1024} * 1024;

class BodyLimitTest : public WebFetchReplyTest, public ::testing::WithParamInterface<BodyLimitCase> {};

TEST_P(BodyLimitTest, BodyOverTheLimitFailsInsteadOfBeingCut)
{
    // A default-constructed settings object with only bodyLimit set. The other fields keep their
    // constructed values for this test.
    http::ExchangeSettings settings;
    settings.bodyLimit = kLimit;
    http::SetExchangeSettings(settings);
    const BodyLimitCase& c = GetParam();

    Text responseHeaders("old");
    const Bytes body = WebFetch(Text(server_.Url(std::string(c.path) + std::to_string(c.size))), Text(), Text(),
                                nullptr, Text(), &responseHeaders);

    // At the limit the whole pattern and a 200 block arrive. One byte over gives the empty body
    // and 1024 spaces, never a cut body.
    if (c.whole) {
        EXPECT_TRUE(body.Str() == Pattern(c.size)) << "body of " << body.Length() << " bytes";
        EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\n")) << responseHeaders.Str();
    } else {
        EXPECT_EQ(body, Bytes());
        EXPECT_EQ(responseHeaders, BlankText(1024));
    }
}

// Announced cases carry a Content-Length and unannounced ones do not. The limit must hold both for
// a size known in advance and for one found only while reading.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BodyLimitTest,
    ::testing::Values(BodyLimitCase{"AnnouncedAtTheLimit", "/bytes?n=", kLimit, true},
                      BodyLimitCase{"AnnouncedOverTheLimit", "/bytes?n=", kLimit + 1, false},
                      BodyLimitCase{"UnannouncedAtTheLimit", "/unannounced?n=", kLimit, true},
                      BodyLimitCase{"UnannouncedOverTheLimit", "/unannounced?n=", kLimit + 1, false}),
    [](const ::testing::TestParamInfo<BodyLimitCase>& param) { return std::string(param.param.name); });

// Every field is changed first, so the checks show that Reset restores the program defaults rather
// than keeping the last values set.
TEST(ExchangeSettingsTest, ProgramDefaultsAndTheirReset)
{
    http::ExchangeSettings changed;
    changed.timeouts.stall = std::chrono::milliseconds(1);
    changed.bodyLimit = 1;
    changed.connectTo = {"a:80:127.0.0.1:1"};
    changed.caFile = "/x";
    http::SetExchangeSettings(changed);
    http::ResetExchangeSettings();

    const http::ExchangeSettings settings = http::CurrentExchangeSettings();
    EXPECT_EQ(settings.timeouts.connect, std::chrono::milliseconds(10'000));
    EXPECT_EQ(settings.timeouts.stall, std::chrono::milliseconds(20'000));
    EXPECT_EQ(settings.timeouts.total, std::chrono::milliseconds(60'000));
    // 256 × 1024 × 1024 = 268,435,456 bytes.
    EXPECT_EQ(settings.bodyLimit, std::size_t{256} * 1024 * 1024);
    EXPECT_TRUE(settings.connectTo.empty());
    EXPECT_EQ(settings.caFile, "");
}

}  // namespace
}  // namespace tamlo
