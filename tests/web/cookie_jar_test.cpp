// Reading a cookie that a host set: what is stored, and what is refused.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "web/cookie_jar.h"

namespace tamlo::http {
namespace {

constexpr std::time_t kNow = 1'000'000;

struct CookieCase {
    const char* name;
    std::string host;
    std::string cookieName;
    std::string data;
    std::string line;  // "" when refused
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const CookieCase& row, std::ostream* out) { *out << row.name; }

class ReadCookieTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(ReadCookieTest, GivesTheCookieFileLineOrRefuses)
{
    const CookieCase& c = GetParam();
    const std::optional<Cookie> cookie = ReadCookie(c.host, c.cookieName, c.data, kNow);
    EXPECT_EQ(cookie ? cookie->CookieFileLine() : std::string(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cookies, ReadCookieTest,
    ::testing::Values(
        CookieCase{"HostOnlyWithPath", "127.0.0.1", "lang", "zh; path=/", "127.0.0.1\tFALSE\t/\tFALSE\t0\tlang\tzh"},
        CookieCase{"ParentDomain", "www.example.com", "a", "1; domain=example.com",
                   ".example.com\tTRUE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"DomainWithDotAndCase", "www.example.com", "a", "1; Domain=.Example.COM",
                   ".example.com\tTRUE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"OwnHostAsDomain", "example.com", "a", "1; domain=example.com",
                   ".example.com\tTRUE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"OtherSite", "www.example.com", "a", "1; domain=example.org", ""},
        CookieCase{"TopLevelOnly", "www.example.com", "a", "1; domain=com", ""},
        CookieCase{"NotAtALabelBoundary", "www.example.com", "a", "1; domain=ample.com", ""},
        CookieCase{"ChildOfHost", "example.com", "a", "1; domain=www.example.com", ""},
        CookieCase{"PartOfAnAddress", "127.0.0.1", "a", "1; domain=0.0.1", ""},
        CookieCase{"AddressItself", "127.0.0.1", "a", "1; domain=127.0.0.1", "127.0.0.1\tFALSE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"NoName", "h", "", "data", ""},
        CookieCase{"TabInValue", "h", "a", "x\ty", ""},
        CookieCase{"MaxAge", "h", "a", "1; max-age=100", "h\tFALSE\t/\tFALSE\t1000100\ta\t1"},
        CookieCase{"MaxAgeZeroIsOver", "h", "a", "1; max-age=0", "h\tFALSE\t/\tFALSE\t1\ta\t1"},
        CookieCase{"ExpiresDate", "h", "a", "1; expires=Thu, 01 Jan 1998 00:00:00 GMT",
                   "h\tFALSE\t/\tFALSE\t883612800\ta\t1"},
        CookieCase{"MaxAgeBeforeExpires", "h", "a", "1; max-age=5; expires=Thu, 01 Jan 1998 00:00:00 GMT",
                   "h\tFALSE\t/\tFALSE\t1000005\ta\t1"},
        CookieCase{"PathMustBeAbsolute", "h", "a", "1; path=rel", "h\tFALSE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"OwnPath", "h", "a", "1; path=/x/y", "h\tFALSE\t/x/y\tFALSE\t0\ta\t1"},
        CookieCase{"Secure", "h", "a", "1; secure; HttpOnly", "h\tFALSE\t/\tTRUE\t0\ta\t1"},
        CookieCase{"GbkValueKept", "h", "a", "\xb0\xa1 ", "h\tFALSE\t/\tFALSE\t0\ta\t\xb0\xa1"}),
    [](const ::testing::TestParamInfo<CookieCase>& param) { return std::string(param.param.name); });

// Which stored cookies a request carries, and in what order.
struct SendCase {
    const char* name;
    std::string host;
    std::string path;
    std::string header;
    bool secureChannel = false;
};

void PrintTo(const SendCase& row, std::ostream* out) { *out << row.name; }

class CookieHeaderValueTest : public ::testing::TestWithParam<SendCase> {
protected:
    // Set in this order by the hosts named, as a reply's Set-Cookie lines would.
    static std::vector<Cookie> Jar()
    {
        const struct {
            const char* host;
            const char* name;
            const char* data;
        } set[] = {
            {"www.example.com", "b", "1"},
            {"www.example.com", "longer", "2"},
            {"www.example.com", "wide", "3; domain=example.com"},
            {"www.example.com", "deep", "4; path=/echo"},
            {"www.example.com", "deeper", "5; path=/echo/x/"},
            {"www.example.com", "safe", "6; secure"},
            {"www.example.com", "old", "7; max-age=0"},
            {"127.0.0.1", "ip", "8"},
        };
        std::vector<Cookie> jar;
        for (const auto& row : set) {
            jar.push_back(ReadCookie(row.host, row.name, row.data, kNow).value());
        }
        return jar;
    }
};

TEST_P(CookieHeaderValueTest, SendsWhatMatchesInOrder)
{
    const SendCase& c = GetParam();
    EXPECT_EQ(CookieHeaderValue(Jar(), c.host, c.path, kNow, c.secureChannel), c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CookieHeaderValueTest,
    ::testing::Values(
        SendCase{"RootInTheOrderSet", "www.example.com", "/", "b=1; longer=2; wide=3"},
        SendCase{"HostCaseIgnored", "WWW.Example.com", "/", "b=1; longer=2; wide=3"},
        SendCase{"LongerPathFirst", "www.example.com", "/echo/x/y", "deeper=5; deep=4; b=1; longer=2; wide=3"},
        SendCase{"PathItself", "www.example.com", "/echo", "deep=4; b=1; longer=2; wide=3"},
        SendCase{"PathEndsAtASlashOnly", "www.example.com", "/echoes", "b=1; longer=2; wide=3"},
        SendCase{"SlashEndedPathNeedsTheSlash", "www.example.com", "/echo/x", "deep=4; b=1; longer=2; wide=3"},
        SendCase{"NoPathIsTheRoot", "www.example.com", "", "b=1; longer=2; wide=3"},
        SendCase{"DomainCookieOnTheDomain", "example.com", "/", "wide=3"},
        SendCase{"DomainCookieBelowIt", "a.b.example.com", "/", "wide=3"},
        SendCase{"OtherHost", "example.org", "/", ""},
        SendCase{"SuffixWithoutDot", "badexample.com", "/", ""},
        SendCase{"AddressOnlyItsOwn", "127.0.0.1", "/", "ip=8"},
        SendCase{"AddressIsNoSubdomain", "1.127.0.0.1", "/", ""},
        SendCase{"SecureOnlyOverHttps", "www.example.com", "/", "b=1; longer=2; wide=3; safe=6", true}),
    [](const ::testing::TestParamInfo<SendCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tamlo::http
