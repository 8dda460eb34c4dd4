// Cookies a reply sets go to the process's store for the host they came from
// and are sent back only to URLs they match.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "echoed_request.h"
#include "stand_in_server.h"
#include "web/cookie_jar.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

class WebFetchCookieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_.IsRunning());
        // The store lives as long as the process: each test starts from nothing.
        http::ClearStoredCookies();
    }
    void TearDown() override { http::ClearStoredCookies(); }

    void Fetch(const std::string& url) { ASSERT_EQ(WebFetchText(Text(url)).IsEmpty(), false) << url; }

    // The Cookie line a request to url carries, or "" without one.
    static std::string CookieSentTo(const std::string& url)
    {
        for (const std::string& line : testing::ParseEcho(WebFetch(Text(url)).View()).headerLines) {
            if (line.starts_with("Cookie: ")) {
                return line;
            }
        }
        return {};
    }

    testing::StandInServer server_;
};

TEST_F(WebFetchCookieTest, TwoCookieLinesAreStoredInOrderAndSentBack)
{
    Fetch(server_.Url("/cookies2"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: c1=one; c2=two");
}

TEST_F(WebFetchCookieTest, CookiesGoBackInTheOrderTheyWereSetWhateverTheirNames)
{
    Fetch(server_.Url("/cookies-uneven"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: b=1; longer=2");
}

TEST_F(WebFetchCookieTest, CookiesSetByRedirectsGoToTheLaterHopsButAreNotStored)
{
    const struct {
        const char* path;
        const char* cookieLine;
    } cases[] = {
        {"/redirect-cookie", "Cookie: hop=1"},
        {"/redirect-twice", "Cookie: first=1; hop=1"},
    };
    for (const auto& c : cases) {
        const testing::EchoedRequest hop = testing::ParseEcho(WebFetch(Text(server_.Url(c.path))).View());
        EXPECT_EQ(hop.requestLine, "GET /echo/hop HTTP/1.1") << c.path;
        EXPECT_NE(std::find(hop.headerLines.begin(), hop.headerLines.end(), c.cookieLine), hop.headerLines.end())
            << c.path;
        EXPECT_TRUE(http::StoredCookies().empty()) << c.path;
    }
}

TEST_F(WebFetchCookieTest, LineWithoutEqualsIsRefusedAndThePassGoesOn)
{
    Fetch(server_.Url("/cookie-noeq"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: after=2");
}

// UTF-8 春节回=家路: the split at the first "=" pairs the byte before the "="
// with it, and the store reads the nameless cookie's data as the whole line.
TEST_F(WebFetchCookieTest, CookieWithUtf8NameGoesBackByteForByte)
{
    const std::string line = "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e=\xe5\xae\xb6\xe8\xb7\xaf";
    Fetch(server_.Url("/set-cookie?e698a5e88a82e59b9e3de5aeb6e8b7af3b20706174683d2f"));  // line + "; path=/"
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: " + line);
}

TEST_F(WebFetchCookieTest, CookieForAnotherSitesDomainIsRefused)
{
    Fetch(server_.Url("/cookie-foreign"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: own=1");
}

TEST_F(WebFetchCookieTest, CookieGoesOnlyToTheHostThatSetIt)
{
    Fetch(server_.Url("/cookies2"));
    EXPECT_EQ(CookieSentTo(server_.UrlOnLocalhost("/echo")), "");
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: c1=one; c2=two");
}

TEST_F(WebFetchCookieTest, PathAndExpiryAttributesApply)
{
    Fetch(server_.Url("/cookie-path"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "Cookie: gone=1");
    EXPECT_EQ(CookieSentTo(server_.Url("/echo/deep/x")), "Cookie: deep=1; gone=1");

    Fetch(server_.Url("/cookie-delete"));
    EXPECT_EQ(CookieSentTo(server_.Url("/echo")), "");
}

}  // namespace
}  // namespace tamlo
