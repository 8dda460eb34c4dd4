// Reading a cookie that a host set: what is stored, and what is refused.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "web/cookie_jar.h"

namespace tamlo::http {
namespace {

// A fixed clock keeps expiry columns predictable: max-age=100 read at 1,000,000 gives 1,000,100 in
// the line.
constexpr std::time_t kNow = 1'000'000;

// One row pairs the host that set the cookie and the name and data handed to ReadCookie with the
// cookie-file line expected from CookieFileLine.
struct CookieCase {
    const char* name;
    std::string host;
    std::string cookieName;
    std::string data;
    // The line is tab-separated: domain, subdomain flag, path, secure flag, expiry (0 for a
    // session cookie), name, value.
    std::string line;  // "" when refused
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const CookieCase& row, std::ostream* out) { *out << row.name; }

// An empty fixture: each test gets its row from GetParam, and the rows come from the instantiation
// below.
class ReadCookieTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(ReadCookieTest, GivesTheCookieFileLineOrRefuses)
{
    const CookieCase& c = GetParam();
    const std::optional<Cookie> cookie = ReadCookie(c.host, c.cookieName, c.data, kNow);
    // A refusal (empty optional) becomes an empty string, so refused rows are written with "" and
    // accepted rows with their full line.
    EXPECT_EQ(cookie ? cookie->CookieFileLine() : std::string(), c.line);
}

// Domain rows trace as follows. A leading dot is dropped and case lowered, so ".Example.COM"
// stores ".example.com" with the flag TRUE. A domain outside the host, "com" alone, a cut
// mid-label ("ample.com") or a child of the host is refused. An address takes only itself and
// stays host-only. Expiry: max-age wins over expires whatever their order (1,000,005), and
// max-age=0 stores 1, a time already past. The last lambda names each test after its row, so row
// names must be unique and usable as identifiers.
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
        CookieCase{"GbkValueKept", "h", "a", "\xb0\xa1 ", "h\tFALSE\t/\tFALSE\t0\ta\t\xb0\xa1"},
        // RFC 6265 5.3 step 4: the last Domain counts, judged against the host that set it.
        CookieCase{"LastDomainCounts", "home.example.org", "foo", "bar; domain=example.org; domain=home.example.org",
                   ".home.example.org\tTRUE\t/\tFALSE\t0\tfoo\tbar"},
        CookieCase{"EarlierForeignDomainOverruled", "home.example.org", "foo",
                   "bar; domain=example.com; domain=example.org", ".example.org\tTRUE\t/\tFALSE\t0\tfoo\tbar"},
        CookieCase{"LastForeignDomainRefuses", "home.example.org", "foo", "bar; domain=example.org; domain=example.com",
                   ""},
        CookieCase{"EmptyDomainIsNoDomain", "home.example.org", "foo",
                   "bar; domain=example.org; domain=", ".example.org\tTRUE\t/\tFALSE\t0\tfoo\tbar"},
        CookieCase{"LoneDotDomainMeansHostOnly", "home.example.org", "foo", "bar; domain=example.org; domain=.",
                   "home.example.org\tFALSE\t/\tFALSE\t0\tfoo\tbar"},
        // 5.2.3: one leading dot goes, not two.
        CookieCase{"TwoLeadingDots", "home.example.org", "foo", "bar; domain=..home.example.org", ""},
        CookieCase{"EmptyLabelOfAnOddHost", "a..example.org", "foo", "bar; domain=..example.org", ""},
        // 5.2: blanks (space, tab) around names and values are trimmed.
        CookieCase{"BlanksAroundAttribute", "h", "a", "b; \tpath\t=\t/x\t", "h\tFALSE\t/x\tFALSE\t0\ta\tb"},
        CookieCase{"BlanksAroundValueAndDomain", "www.example.com", "a", "\t1 \t; \tDomain =\t.example.com\t",
                   ".example.com\tTRUE\t/\tFALSE\t0\ta\t1"},
        CookieCase{"TabInsideAnAttribute", "h", "a", "1; path=/x\ty", ""},
        // A nameless cookie is its data read as a whole cookie line.
        CookieCase{"NamelessReadAsALine", "h", "", "\xe6\x98\xa5=\xe5\xae\xb6; path=/p",
                   "h\tFALSE\t/p\tFALSE\t0\t\xe6\x98\xa5\t\xe5\xae\xb6"},
        CookieCase{"NameHoldingEqualsReadAsALine", "h", "\x9e=a", "b", "h\tFALSE\t/\tFALSE\t0\t\x9e\ta=b"},
        CookieCase{"NamelessWithoutEquals", "h", "", "data; path=/", ""},
        CookieCase{"NamelessWithEmptyName", "h", "", "=x", ""}),
    [](const ::testing::TestParamInfo<CookieCase>& param) { return std::string(param.param.name); });

// Which stored cookies a request carries, and in what order.
struct SendCase {
    // Each row gives the request's host and path and the exact Cookie header value expected.
    const char* name;
    std::string host;
    std::string path;
    std::string header;
    // Defaults to false, so only a row that sets it asks for secure cookies.
    bool secureChannel = false;
};

void PrintTo(const SendCase& row, std::ostream* out) { *out << row.name; }

// Jar rebuilds the store inside each test, so no test sees cookies from another.
class CookieHeaderValueTest : public ::testing::TestWithParam<SendCase> {
protected:
    // Set in this order by the hosts named, as a reply's Set-Cookie lines would.
    static std::vector<Cookie> Jar()
    {
        // Each entry is set as if by that host's reply, and their order is the order later used to
        // break ties between equal paths.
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
            // value() throws if any entry is refused, so every entry here must be accepted. "old"
            // is stored with expiry 1, before kNow, which is why no expected header carries old=7.
            jar.push_back(ReadCookie(row.host, row.name, row.data, kNow).value());
        }
        return jar;
    }
};

TEST_P(CookieHeaderValueTest, SendsWhatMatchesInOrder)
{
    const SendCase& c = GetParam();
    // The expected headers put longer cookie paths first, and equal paths in the order Jar set
    // them.
    EXPECT_EQ(CookieHeaderValue(Jar(), c.host, c.path, kNow, c.secureChannel), c.header);
}

// For "/echo/x/y": "deeper" (path /echo/x/) comes first, then "deep" (/echo), then the root
// cookies b, longer, wide. "safe" is left out because the channel is not secure. "/echoes" matches
// neither, since a path only matches at a slash.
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
        SendCase{"OtherHost", "example.org", "/", ""}, SendCase{"SuffixWithoutDot", "badexample.com", "/", ""},
        SendCase{"AddressOnlyItsOwn", "127.0.0.1", "/", "ip=8"},
        SendCase{"AddressIsNoSubdomain", "1.127.0.0.1", "/", ""},
        SendCase{"SecureOnlyOverHttps", "www.example.com", "/", "b=1; longer=2; wide=3; safe=6", true}),
    [](const ::testing::TestParamInfo<SendCase>& param) { return std::string(param.param.name); });

// A whole Set-Cookie line through the exchange's split and the store: what
// goes back to the server that set it ("" when refused).
struct LineCase {
    // Each row holds a raw Set-Cookie line and the Cookie header that same host would be sent
    // afterwards.
    const char* name;
    std::string line;
    std::string sentBack;
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class CookieLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CookieLineTest, GoesBackAsSet)
{
    const LineCase& c = GetParam();
    // The split's name and data are read as if home.example.org had set them, then a root request
    // to that host is built from the one stored cookie.
    const CookieLineParts parts = SplitCookieLine(c.line);
    const std::optional<Cookie> cookie = ReadCookie("home.example.org", parts.name, parts.data, kNow);
    // When the split finds no "=", the name is empty and ReadCookie reads the whole line, so the
    // header joins name and value again and returns the original bytes.
    EXPECT_EQ(cookie ? CookieHeaderValue({*cookie}, "home.example.org", "/", kNow, false) : std::string(), c.sentBack);
}

// UTF-8 春节回=家路: the code-page-936 search pairs 0x9E with the "=", so no
// "=" is found and the store reads the whole line.
const std::string kUtf8Line = "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e=\xe5\xae\xb6\xe8\xb7\xaf";

// In "Utf8NameWithAttributes", domain=example.org is a parent of the setting host, so the cookie
// is kept and still sent back to home.example.org. A line with no "=" anywhere, or with an empty
// name, is refused and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, CookieLineTest,
    ::testing::Values(LineCase{"Plain", "lang=zh; path=/", "lang=zh"},
                      LineCase{"Utf8NameSwallowsTheEquals", kUtf8Line, kUtf8Line},
                      LineCase{"Utf8NameWithAttributes", kUtf8Line + "; Path=/; domain=example.org", kUtf8Line},
                      LineCase{"Utf8NameAndEqualsInTheValue", kUtf8Line + "=b; path=/", kUtf8Line + "=b"},
                      LineCase{"GbkNameKeepsItsEquals", "\xb0\xa1=\xb0\xa2", "\xb0\xa1=\xb0\xa2"},
                      LineCase{"NoEqualsAtAll", "\xe6\x98\xa5\xe8\x8a\x82", ""},
                      LineCase{"NoEqualsAscii", "flag; path=/", ""}, LineCase{"LeadingEquals", "=x", ""}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// The split is checked directly, with no store involved.
TEST(SplitCookieLineTest, SplitsAtTheFirstEqualsACodePageSearchFinds)
{
    // Only the first "=" splits, so later ones stay in the data: "a=b=c" gives name "a" and data
    // "b=c".
    EXPECT_EQ(SplitCookieLine("a=b=c").name, "a");
    EXPECT_EQ(SplitCookieLine("a=b=c").data, "b=c");
    // When no "=" is found, the name is empty and the data is the whole line, the form ReadCookie
    // then parses as a complete line.
    EXPECT_EQ(SplitCookieLine(kUtf8Line).name, "");
    EXPECT_EQ(SplitCookieLine(kUtf8Line).data, kUtf8Line);
    EXPECT_EQ(SplitCookieLine("\x9e=x=y").name, "\x9e=x");  // the pair 9E 3D, then the next "="
    // The plain ASCII case takes the same no-"=" path as the line above.
    EXPECT_EQ(SplitCookieLine("no-equals").data, "no-equals");
}

}  // namespace
}  // namespace tamlo::http
