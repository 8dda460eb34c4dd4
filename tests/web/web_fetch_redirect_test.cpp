// Redirects: every hop on a connection of its own, the hop limit, which
// method and body a hop repeats, and what a hop to another host never gets.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "echoed_request.h"
#include "stand_in_server.h"
#include "web/cookie_jar.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

using testing::EchoedRequest;
using testing::ParseEcho;

// True when some echoed header line equals line exactly.
bool HasLine(const EchoedRequest& echoed, const std::string& line)
{
    return std::find(echoed.headerLines.begin(), echoed.headerLines.end(), line) != echoed.headerLines.end();
}

// True when some header line begins with head. It is used to prove that a header is absent
// whatever its value.
bool HasLineStarting(const EchoedRequest& echoed, const std::string& head)
{
    return std::any_of(echoed.headerLines.begin(), echoed.headerLines.end(),
                       [&head](const std::string& line) { return line.starts_with(head); });
}

// The cookie store outlives each test. Clearing it on both sides keeps the c1 and c2 cookies set
// through /cookies2 in one test from reaching another.
class WebFetchRedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.IsRunning());
        http::ClearStoredCookies();
    }
    void TearDown() override { http::ClearStoredCookies(); }

    testing::StandInServer server_;
};

// Twenty runs, because the server drops each hop's connection without announcing it. A hop that
// reused the closed connection might fail on some runs only, so a single pass would prove little.
TEST_F(WebFetchRedirectTest, TenHopsWhoseServerClosesWithoutSayingSoSucceedEveryTime)
{
    for (int run = 1; run <= 20; ++run) {
        Text responseHeaders;
        EXPECT_EQ(WebFetchText(Text(server_.Url("/chain?n=10")), Text(), Text(), nullptr, Text(), &responseHeaders),
                  Text("chain end"))
            << "run " << run;
        EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\n")) << "run " << run;
    }
}

// With n=11 the chain runs ten hops and then meets one more redirect. That 302 is returned as it
// stands, body "moved" and all, so ten is the most hops followed.
TEST_F(WebFetchRedirectTest, EleventhRedirectIsNotFollowed)
{
    Text responseHeaders;
    EXPECT_EQ(WebFetchText(Text(server_.Url("/chain?n=11")), Text(), Text(), nullptr, Text(), &responseHeaders),
              Text("moved"));
    // The block holds each header line with its CRLF, but not the empty line that closes the
    // block.
    EXPECT_EQ(responseHeaders.Str(), "HTTP/1.1 302 Found\r\nLocation: /chain?n=0\r\nContent-Length: 5\r\n");
}

// One redirect kind: the path that answers with it, and the request line and body the hop must
// carry.
struct MethodCase {
    const char* name;
    const char* path;
    const char* requestLine;
    const char* body;
};

// Makes gtest name the case in listings instead of printing its fields.
void PrintTo(const MethodCase& row, std::ostream* out) { *out << row.name; }

class RedirectMethodTest : public WebFetchRedirectTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(RedirectMethodTest, PostAfterTheHop)
{
    const EchoedRequest echoed =
        ParseEcho(WebFetch(Text(server_.Url(GetParam().path)), Text("POST"), Text(), nullptr, Text("a=1")).View());
    EXPECT_EQ(echoed.requestLine, GetParam().requestLine);
    EXPECT_EQ(echoed.body, GetParam().body);
    // Content-Length: 3 must travel exactly when the three-byte body does, so a hop that drops the
    // body drops its length line too.
    EXPECT_EQ(HasLine(echoed, "Content-Length: 3"), std::string(GetParam().body) == "a=1");
}

// A 302 turns the POST into a GET with no body. A 307 or 308 repeats the method and the body
// "a=1".
INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectMethodTest,
    ::testing::Values(MethodCase{"Found302BecomesGet", "/redirect", "GET /echo/after-redirect HTTP/1.1", ""},
                      MethodCase{"Temporary307RepeatsThePost", "/r307", "POST /echo/kept HTTP/1.1", "a=1"},
                      MethodCase{"Permanent308RepeatsThePost", "/r308", "POST /echo/kept HTTP/1.1", "a=1"}),
    [](const ::testing::TestParamInfo<MethodCase>& param) { return std::string(param.param.name); });

// The AnotherHost case points at localhost, which reaches the same server. This way only the host
// name, not the machine, decides whether credentials follow.
struct CredentialCase {
    const char* name;
    const char* nextHost;  // where the redirect sends the request
    bool credentialsGo;
};

void PrintTo(const CredentialCase& row, std::ostream* out) { *out << row.name; }

class RedirectCredentialTest : public WebFetchRedirectTest, public ::testing::WithParamInterface<CredentialCase> {};

TEST_P(RedirectCredentialTest, CookiesAndAuthorizationStayWithTheirHost)
{
    const std::string port = std::to_string(server_.Port());
    ASSERT_EQ(WebFetchText(Text(server_.Url("/cookies2"))), Text("ok"));  // stored for 127.0.0.1
    const std::string next = std::string("http://") + GetParam().nextHost + ":" + port + "/echo/next";

    // The caller supplies its own Cookie and Authorization lines, to show that these are held back
    // on a foreign hop like stored cookies are.
    Text callerBlock("Cookie: mine=1\r\nAuthorization: Basic dTpw\r\n");
    // The same redirect is fetched twice: once with only stored cookies, and once with the
    // caller's block as well.
    const EchoedRequest storedOnly = ParseEcho(WebFetch(Text(server_.Url("/redirect-to?" + next))).View());
    const EchoedRequest withCaller =
        ParseEcho(WebFetch(Text(server_.Url("/redirect-to?" + next)), Text(), Text(), &callerBlock).View());

    // The request must have reached /echo/next; otherwise the header checks below would pass on an
    // empty echo.
    ASSERT_EQ(storedOnly.requestLine, "GET /echo/next HTTP/1.1");
    EXPECT_EQ(HasLine(storedOnly, "Cookie: c1=one; c2=two"), GetParam().credentialsGo);
    EXPECT_EQ(HasLine(withCaller, "Cookie: mine=1"), GetParam().credentialsGo);
    EXPECT_EQ(HasLine(withCaller, "Authorization: Basic dTpw"), GetParam().credentialsGo);
    // For a foreign host, checking exact lines is not enough. No Cookie or Authorization line of
    // any value may appear.
    if (!GetParam().credentialsGo) {
        EXPECT_FALSE(HasLineStarting(storedOnly, "Cookie:"));
        EXPECT_FALSE(HasLineStarting(withCaller, "Cookie:"));
        EXPECT_FALSE(HasLineStarting(withCaller, "Authorization:"));
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, RedirectCredentialTest,
                         ::testing::Values(CredentialCase{"SameHost", "127.0.0.1", true},
                                           CredentialCase{"AnotherHost", "localhost", false}),
                         [](const ::testing::TestParamInfo<CredentialCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tamlo
