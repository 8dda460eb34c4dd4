#include "web/url.h"

#include <gtest/gtest.h>

#include <string>

namespace tamlo {
namespace {

// One case. hostWithPort is the lowered host plus everything from its ':' up to where the path
// starts, so "?q=1" stays in it when no '/' follows.
struct UrlCase {
    const char* name;
    std::string url;
    std::string host;
    std::string hostWithPort;
    // 80 when no ':' follows the host. Otherwise it is the number read from the text after the
    // ':', and 0 when that text has no leading digits, as the "https" and "port without digits"
    // rows show.
    int port;
    std::string path;
};

// Compares one case against all four decompositions of its URL.
void ExpectDecomposition(const UrlCase& c)
{
    // The rows share one test body, so the trace adds c.name to every failure message below.
    SCOPED_TRACE(c.name);
    const Text url(c.url);
    EXPECT_EQ(UrlHost(url).Str(), c.host);
    // Passing false must give the same host as leaving the flag out: no port text is kept.
    EXPECT_EQ(UrlHost(url, false).Str(), c.host);
    EXPECT_EQ(UrlHost(url, true).Str(), c.hostWithPort);
    EXPECT_EQ(UrlPort(url), c.port);
    EXPECT_EQ(UrlPath(url).Str(), c.path);
}

TEST(Url, WorkedExamples)
{
    // Several rows pin results a URL parser would not give, such as host "https" or path "//h/x".
    // Each follows from the text search, so changing the search changes these expectations.
    const UrlCase cases[] = {
        {"http:// inside the query", "http://www.example.com/index.php?url=http://example.org/a", "www.example.com",
         "www.example.com", 80, "/index.php?url=http://example.org/a"},
        {"port and upper-case host", "http://Example.COM:8080/a/b?c=1", "example.com", "example.com:8080", 8080,
         "/a/b?c=1"},
        {"no path", "http://example.com", "example.com", "example.com", 80, "/"},
        {"query without path stays in the host", "http://example.com?q=1", "example.com?q=1", "example.com?q=1", 80,
         "/"},
        {"port then query without path", "http://example.com:8080?q=1", "example.com", "example.com:8080?q=1", 8080,
         "/"},
        {"no scheme", "example.com/path", "example.com", "example.com", 80, "/path"},
        {"secure scheme is not recognised", "https://example.com/x", "https", "https:", 0, "//example.com/x"},
        {"upper-case scheme is not recognised", "HTTP://EXAMPLE.COM/x", "http", "http:", 0, "//EXAMPLE.COM/x"},
        {"no scheme, http:// in the query", "example.com/?u=http://example.org/x", "example.org", "example.org", 80,
         "/x"},
        {"host text inside the scheme word", "http://h/x", "h", "h", 80, "//h/x"},
        {"fractional port", "http://example.com:80.9/", "example.com", "example.com:80.9", 80, "/"},
        {"port without digits", "http://example.com:/x", "example.com", "example.com:", 0, "/x"},
        {"scheme only", "http://", "", "", 80, "//"},
        {"empty host", "http:///x", "", "", 80, "///x"},
        {"empty url", "", "", "", 80, "/"},
    };
    for (const UrlCase& c : cases) {
        ExpectDecomposition(c);
    }
}

TEST(Url, FurtherSearchRuleCases)
{
    // The port text is read as a number before it becomes an int: 4294967297 wraps to 1, "8e1"
    // gives 80, and a value past the 64-bit range gives 0. In the double-byte rows a lead byte
    // such as 0x81 takes the next byte with it. That byte is neither lowered nor read as '/' or
    // ':'.
    const UrlCase cases[] = {
        {"user information: first colon ends the host", "http://user:pw@host/x", "user", "user:pw@host", 0, "/x"},
        {"negative port is kept", "http://h.com:-5/", "h.com", "h.com:-5", -5, "/"},
        {"port above 65535 is kept", "http://h.com:70000/", "h.com", "h.com:70000", 70000, "/"},
        {"port too large for 32 bits wraps", "http://h.com:4294967297/", "h.com", "h.com:4294967297", 1, "/"},
        {"port beyond the 64-bit range reads as 0", "http://h.com:1e30/", "h.com", "h.com:1e30", 0, "/"},
        {"port with exponent", "http://h.com:8e1/", "h.com", "h.com:8e1", 80, "/"},
        {"full-width port digits", "http://h.com:\xA3\xB8\xA3\xB1/", "h.com", "h.com:\xA3\xB8\xA3\xB1", 81, "/"},
        {"path keeps its case", "http://H.COM/A/B", "h.com", "h.com", 80, "/A/B"},
        {"double-byte host stays as it is", "http://\xD6\xD0\xCE\xC4.COM/a", "\xD6\xD0\xCE\xC4.com",
         "\xD6\xD0\xCE\xC4.com", 80, "/a"},
        {"second byte 'A' is not lowered",
         "http://\x81"
         "A.com/",
         "\x81"
         "A.com",
         "\x81"
         "A.com",
         80, "/"},
        {"a '/' second byte does not end the host", "http://a\x81/b/c", "a\x81/b", "a\x81/b", 80, "/c"},
        {"a ':' second byte does not start the port", "http://a\x81:b:81/", "a\x81:b", "a\x81:b:81", 81, "/"},
        {"later http:// counts when the first is upper-case", "HTTP://x/?http://y.org/z", "y.org", "y.org", 80, "/z"},
        {"no scheme, no slash", "example.com", "example.com", "example.com", 80, "/"},
        {"only a slash", "/", "", "", 80, "/"},
    };
    for (const UrlCase& c : cases) {
        ExpectDecomposition(c);
    }
}

}  // namespace
}  // namespace tamlo
