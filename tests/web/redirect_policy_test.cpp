// Which hop of an exchange carries what: the redirect policy alone, hop by
// hop, without a transfer.

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "web/redirect_policy.h"

namespace tamlo::http {
namespace {

// A fixed instant passed to every Followed and CookieHeader call, so cookie lifetimes such as
// max-age are judged against the same time throughout.
constexpr std::time_t kNow = 1'000'000;

const Origin kFirst{"http", "a.example.org", "80"};

// The expected sets below show how these lines split: X-Mine is sent on every hop, Cookie and
// Authorization stop once the origin changes, and Content-Type and Content-Length stop once the
// request becomes a GET.
const std::vector<std::string> kCallerLines = {"X-Mine: 1", "Cookie: mine=1", "Authorization: Basic dTpw",
                                               "Content-Type: text/plain", "Content-Length: 3"};

// One redirect followed: the status it came with and the origin it leads to.
struct Step {
    long status;
    Origin to;
};

struct HopCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lines;  // the caller's lines the last hop sends
    // Whether the last hop still sends the first request's method and body.
    bool repeatsRequest;
};

// gtest prints a failing row through this, by its name.
void PrintTo(const HopCase& row, std::ostream* out) { *out << row.name; }

class RedirectHopTest : public ::testing::TestWithParam<HopCase> {};

TEST_P(RedirectHopTest, SendsTheCallersLinesThatBelongToTheHop)
{
    // Built with no given cookies; each step reports a reply from a.example.org that sets no
    // cookies.
    RedirectPolicy policy(kCallerLines, {}, kFirst);
    for (const Step& step : GetParam().steps) {
        policy.Followed(step.status, "a.example.org", {}, step.to, kNow);
    }
    EXPECT_EQ(policy.HeaderLines(), GetParam().lines);
    EXPECT_EQ(policy.RepeatsRequest(), GetParam().repeatsRequest);
    // Hops counts one for each Followed call.
    EXPECT_EQ(policy.Hops(), static_cast<int>(GetParam().steps.size()));
}

// The four expected sets: everything, without body headers (after a GET), without credentials
// (after an origin change), and with neither.
const std::vector<std::string> kAll = kCallerLines;
const std::vector<std::string> kWithoutBodyHeaders = {"X-Mine: 1", "Cookie: mine=1", "Authorization: Basic dTpw"};
const std::vector<std::string> kWithoutCredentials = {"X-Mine: 1", "Content-Type: text/plain", "Content-Length: 3"};
const std::vector<std::string> kNeither = {"X-Mine: 1"};

// The lambda makes each row's name its test name, so row names must be unique and valid gtest
// names.
INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectHopTest,
    ::testing::Values(HopCase{"FirstHop", {}, kAll, true},
                      HopCase{"Found", {{302, kFirst}}, kWithoutBodyHeaders, false},
                      HopCase{"SeeOther", {{303, kFirst}}, kWithoutBodyHeaders, false},
                      HopCase{"MovedPermanently", {{301, kFirst}}, kWithoutBodyHeaders, false},
                      HopCase{"TemporaryRepeats", {{307, kFirst}}, kAll, true},
                      HopCase{"PermanentRepeats", {{308, kFirst}}, kAll, true},
                      HopCase{"HostCaseIsTheSameOrigin", {{307, {"http", "A.Example.org", "80"}}}, kAll, true},
                      HopCase{"OtherHost", {{307, {"http", "b.example.org", "80"}}}, kWithoutCredentials, true},
                      HopCase{"OtherPort", {{307, {"http", "a.example.org", "8080"}}}, kWithoutCredentials, true},
                      HopCase{"OtherScheme", {{307, {"https", "a.example.org", "80"}}}, kWithoutCredentials, true},
                      HopCase{"OtherHostThenGet", {{302, {"http", "b.example.org", "80"}}}, kNeither, false},
                      // Once a redirect has turned the request into a GET, a 307 repeats that GET.
                      HopCase{"GetStaysAfterA307", {{302, kFirst}, {307, kFirst}}, kWithoutBodyHeaders, false},
                      // Credentials never come back, even when a later hop returns to the first origin.
                      HopCase{"BackToTheFirstOrigin",
                              {{307, {"http", "b.example.org", "80"}}, {307, kFirst}},
                              kWithoutCredentials,
                              true}),
    [](const ::testing::TestParamInfo<HopCase>& param) { return std::string(param.param.name); });

// The second argument says whether the reply had a Location; without one, none of the five
// statuses is followed.
TEST(RedirectPolicyTest, FollowsTheFiveRedirectStatusesWithALocationTenTimes)
{
    RedirectPolicy policy({}, {}, kFirst);
    for (const long status : {301L, 302L, 303L, 307L, 308L}) {
        EXPECT_TRUE(policy.Follows(status, true)) << status;
        EXPECT_FALSE(policy.Follows(status, false)) << status;
    }
    for (const long status : {200L, 300L, 304L, 305L, 306L, 404L}) {
        EXPECT_FALSE(policy.Follows(status, true)) << status;
    }
    // Ten followed redirects are allowed; Follows refuses the eleventh.
    for (int hop = 1; hop <= RedirectPolicy::MaxRedirects; ++hop) {
        ASSERT_TRUE(policy.Follows(302, true)) << "before redirect " << hop;
        policy.Followed(302, "a.example.org", {}, kFirst, kNow);
    }
    EXPECT_FALSE(policy.Follows(302, true));
    EXPECT_EQ(RedirectPolicy::MaxRedirects, 10);
}

// The scheme is matched without regard to case, and a relative URL is not followable here.
TEST(RedirectPolicyTest, FollowsOnlyToHttpAndHttps)
{
    EXPECT_TRUE(RedirectPolicy::IsFollowableUrl("http://b.example.org/x"));
    EXPECT_TRUE(RedirectPolicy::IsFollowableUrl("HTTPS://b.example.org/x"));
    EXPECT_FALSE(RedirectPolicy::IsFollowableUrl("ftp://b.example.org/x"));
    EXPECT_FALSE(RedirectPolicy::IsFollowableUrl("file:///etc/passwd"));
    EXPECT_FALSE(RedirectPolicy::IsFollowableUrl("/relative"));
}

// The cookies given (one for a.example.org) and what the redirects set go to the
// hops they match; a caller's own Cookie line goes instead while it may.
struct CookieCase {
    const char* name;
    std::vector<std::string> callerLines;
    std::vector<std::string> setByFirstReply;
    Origin to;
    std::string header;
};

void PrintTo(const CookieCase& row, std::ostream* out) { *out << row.name; }

class RedirectCookieTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(RedirectCookieTest, CarriesTheCookiesThatMatchTheHop)
{
    const CookieCase& c = GetParam();
    // ReadCookie returns an optional; value() throws if the cookie is not read, which fails the
    // test.
    std::vector<Cookie> given = {ReadCookie("a.example.org", "given", "1", kNow).value()};
    RedirectPolicy policy(c.callerLines, given, kFirst);
    // One 302 from the first origin whose reply carries setByFirstReply as its Set-Cookie values,
    // leading to c.to.
    policy.Followed(302, "a.example.org", c.setByFirstReply, c.to, kNow);
    EXPECT_EQ(policy.CookieHeader(c.to.host, "/", false, kNow), c.header);
}

const Origin kOther{"http", "b.example.org", "80"};
// A line whose name and value are non-ASCII UTF-8 bytes; it must come back byte for byte.
const std::string kUtf8Line = "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e=\xe5\xae\xb6";

// In the last two rows the caller's Cookie line goes instead of stored cookies while the origin is
// unchanged, so the header is empty; on another host that line is dropped and the matching domain
// cookie is sent.
INSTANTIATE_TEST_SUITE_P(
    Cookies, RedirectCookieTest,
    ::testing::Values(
        CookieCase{"GivenOnly", {}, {}, kFirst, "given=1"},
        CookieCase{"SetOnTheWay", {}, {"hop=1; path=/"}, kFirst, "given=1; hop=1"},
        CookieCase{"ReplacedOnTheWay", {}, {"given=2"}, kFirst, "given=2"},
        CookieCase{"DeletedOnTheWay", {}, {"given=; max-age=0"}, kFirst, ""},
        CookieCase{"ReadAsTheStoreReadsIt", {}, {kUtf8Line}, kFirst, "given=1; " + kUtf8Line},
        CookieCase{"NotToAnotherHost", {}, {"hop=1"}, kOther, ""},
        CookieCase{"DomainCookieToAnotherHostBelowIt", {}, {"wide=1; domain=example.org"}, kOther, "wide=1"},
        CookieCase{"CallersLineGoesInstead", {"Cookie: mine=1"}, {"hop=1"}, kFirst, ""},
        CookieCase{"CallersLineStaysBehind", {"Cookie: mine=1"}, {"wide=1; domain=example.org"}, kOther, "wide=1"}),
    [](const ::testing::TestParamInfo<CookieCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tamlo::http
