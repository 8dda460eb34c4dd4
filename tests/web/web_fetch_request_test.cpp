// What goes on the wire: the header block, the method, the proxy and the
// bytes of the request target, seen in the raw request at a stand-in server.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "echoed_request.h"
#include "stand_in_server.h"
#include "text/text_operations.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

using testing::EchoedRequest;
using testing::LinesWithoutHost;
using testing::ParseEcho;
using Lines = std::vector<std::string>;

// The User-Agent line each request carries on the wire, right after the request line. It is never
// part of the block written back to the caller.
const std::string kUserAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// The default Accept line. It is appended to the caller's block unless the block already has an
// Accept line.
const std::string kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

class WebFetchRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.IsRunning()); }

    // Fetches url and parses the raw reply as the request the server echoed. When headers is
    // given, it is sent and then written back with the defaults added.
    EchoedRequest Fetch(const std::string& url, const std::string& method, Text* headers = nullptr,
                        const std::string& postData = {}, const std::string& proxy = {})
    {
        const Bytes raw = WebFetch(Text(url), Text(method), Text(proxy), headers, Text(postData));
        return ParseEcho(raw.View());
    }

    // Reads the server's request count from /count. Tests use it to prove that earlier calls sent
    // nothing.
    int RequestsSeen() { return TextToInt(WebFetchText(Text(server_.Url("/count")))); }

    testing::StandInServer server_;
};

// The written-back block holds Accept, then Referer set to the URL itself, then Accept-Language.
// On the wire User-Agent comes first, and LinesWithoutHost drops the Host line.
TEST_F(WebFetchRequestTest, GetSendsTheDefaultBlockInOrderAndWritesItBack)
{
    const std::string url = server_.Url("/echo");
    Text headers;
    const EchoedRequest echoed = Fetch(url, "GET", &headers);

    const std::string block = kAcceptLine + "\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n";
    EXPECT_EQ(headers.Str(), block);
    EXPECT_EQ(LinesWithoutHost(echoed),
              (Lines{"GET /echo HTTP/1.1", kUserAgentLine, kAcceptLine, "Referer: " + url, "Accept-Language: zh-cn"}));
    EXPECT_EQ(echoed.body, "");
}

// POST with data appends Content-Type and a Content-Length equal to the byte count, 27 here, after
// the defaults, both in the block and on the wire.
TEST_F(WebFetchRequestTest, PostAddsContentTypeAndLengthAndSendsTheBody)
{
    const std::string url = server_.Url("/echo/post");
    const std::string postData = "url=http://example.com/abcd";  // 27 bytes
    Text headers;
    const EchoedRequest echoed = Fetch(url, "POST", &headers, postData);

    EXPECT_EQ(headers.Str(), kAcceptLine + "\r\nReferer: " + url +
                                 "\r\nAccept-Language: zh-cn\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 27\r\n");
    EXPECT_EQ(
        LinesWithoutHost(echoed),
        (Lines{"POST /echo/post HTTP/1.1", kUserAgentLine, kAcceptLine, "Referer: " + url, "Accept-Language: zh-cn",
               "Content-Type: application/x-www-form-urlencoded", "Content-Length: 27"}));
    EXPECT_EQ(echoed.body, postData);
}

// The first POST's written-back block is sent again. Its Content-Length: 3 stays and
// Content-Length: 4 is appended, so both lines go out while the body is the new four bytes.
TEST_F(WebFetchRequestTest, RepeatedPostAppendsAnotherContentLength)
{
    const std::string url = server_.Url("/echo");
    Text headers;
    Fetch(url, "POST", &headers, "a=1");
    const EchoedRequest echoed = Fetch(url, "POST", &headers, "b=22");

    EXPECT_EQ(headers.Str(), kAcceptLine + "\r\nReferer: " + url +
                                 "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 3\r\nContent-Length: 4\r\n");
    const Lines& lines = echoed.headerLines;
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"Content-Length: 3", "Content-Length: 4"}));
    EXPECT_EQ(echoed.body, "b=22");
}

// Empty post data adds neither Content-Type nor Content-Length, even when the method is POST.
TEST_F(WebFetchRequestTest, PostWithoutDataAddsNoBodyHeaders)
{
    const std::string url = server_.Url("/echo");
    Text headers;
    const EchoedRequest echoed = Fetch(url, "POST", &headers);

    EXPECT_EQ(headers.Str(), kAcceptLine + "\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n");
    EXPECT_EQ(echoed.requestLine, "POST /echo HTTP/1.1");
    EXPECT_EQ(echoed.body, "");
}

// A caller block and the lines expected on the wire after User-Agent.
struct CallerBlockCase {
    const char* name;
    std::string callerBlock;
    Lines expectedAfterUserAgent;  // {url} stands for the request URL
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const CallerBlockCase& row, std::ostream* out) { *out << row.name; }

class CallerBlockTest : public WebFetchRequestTest, public ::testing::WithParamInterface<CallerBlockCase> {};

TEST_P(CallerBlockTest, DefaultsAreAddedOnlyWhereTheBlockLacksThem)
{
    const std::string url = server_.Url("/echo");
    Text headers(GetParam().callerBlock);
    const EchoedRequest echoed = Fetch(url, "GET", &headers);

    Lines expected{"GET /echo HTTP/1.1", kUserAgentLine};
    // The first "{url}" in a line is replaced by the request URL before the comparison.
    for (std::string line : GetParam().expectedAfterUserAgent) {
        if (const auto at = line.find("{url}"); at != std::string::npos) {
            line.replace(at, 5, url);
        }
        expected.push_back(line);
    }
    EXPECT_EQ(LinesWithoutHost(echoed), expected);
}

// The rows fit a case-insensitive search for "Accept: " anywhere in the block. "accept:" and
// "X-Accept:" suppress the default, while "Accept:" with no space does not. The caller's lines
// keep their place, and a block without a final CRLF gets the first default glued onto its last
// line.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CallerBlockTest,
    ::testing::Values(CallerBlockCase{"LowerCaseAccept",
                                      "accept: text/plain\r\n",
                                      {"accept: text/plain", "Referer: {url}", "Accept-Language: zh-cn"}},
                      CallerBlockCase{"XAcceptSuppressesAccept",
                                      "X-Accept: 1\r\n",
                                      {"X-Accept: 1", "Referer: {url}", "Accept-Language: zh-cn"}},
                      CallerBlockCase{"AcceptWithoutSpaceDoesNot",
                                      "Accept:text/x\r\n",
                                      {"Accept:text/x", kAcceptLine, "Referer: {url}", "Accept-Language: zh-cn"}},
                      CallerBlockCase{"OwnRefererAndLanguage",
                                      "Referer: http://a/\r\nAccept-Language: en\r\n",
                                      {"Referer: http://a/", "Accept-Language: en", kAcceptLine}},
                      CallerBlockCase{"BlockWithoutLineEndJoinsTheFirstDefault",
                                      "X-A: 1",
                                      {"X-A: 1" + kAcceptLine, "Referer: {url}", "Accept-Language: zh-cn"}}),
    [](const ::testing::TestParamInfo<CallerBlockCase>& param) { return std::string(param.param.name); });

// The method text goes out as written, case and all, and an empty method sends GET. A lower-case
// post still sends its body.
TEST_F(WebFetchRequestTest, MethodGoesOutAsWritten)
{
    const struct {
        std::string method;
        std::string postData;
        std::string requestLine;
    } cases[] = {
        {"", "", "GET /echo HTTP/1.1"},
        {"get", "", "get /echo HTTP/1.1"},
        {"Get", "", "Get /echo HTTP/1.1"},
        {"post", "x=1", "post /echo HTTP/1.1"},
    };
    for (const auto& c : cases) {
        const EchoedRequest echoed = Fetch(server_.Url("/echo"), c.method, nullptr, c.postData);
        EXPECT_EQ(echoed.requestLine, c.requestLine) << "method '" << c.method << "'";
        EXPECT_EQ(echoed.body, c.postData) << "method '" << c.method << "'";
    }
}

// HEAD, PUT and DELETE fail before connecting. They give the 255-zero marker, or empty text from
// WebFetchText, and leave the response block untouched. The request block is still filled with the
// defaults.
TEST_F(WebFetchRequestTest, OtherMethodsSendNothingAndGiveTheMarker)
{
    for (const char* method : {"HEAD", "PUT", "DELETE"}) {
        const std::string url = server_.Url("/echo");
        Text headers;
        Text responseHeaders("before");
        EXPECT_EQ(WebFetch(Text(url), Text(method), Text(), &headers, Text("a=1"), &responseHeaders),
                  Bytes(std::string(255, '\0')))
            << method;
        EXPECT_EQ(WebFetchText(Text(url), Text(method)), Text()) << method;
        EXPECT_EQ(headers.Str(), kAcceptLine + "\r\nReferer: " + url + "\r\nAccept-Language: zh-cn\r\n") << method;
        EXPECT_EQ(responseHeaders, Text("before")) << method;
    }
    // Zero proves that none of the six calls above reached the server.
    EXPECT_EQ(RequestsSeen(), 0);
}

// A proxy of spaces only is treated as none. The request goes straight to the server with a
// path-only target.
TEST_F(WebFetchRequestTest, ProxyOfSpacesOnlyMeansDirect)
{
    const EchoedRequest echoed = Fetch(server_.Url("/echo"), "GET", nullptr, {}, "   ");
    EXPECT_EQ(echoed.requestLine, "GET /echo HTTP/1.1");
}

TEST_F(WebFetchRequestTest, ProxyCarriesTheRequest)
{
    // The origin host does not exist: only the proxy can answer.
    const std::string proxy = "127.0.0.1:" + std::to_string(server_.Port());
    // The proxy address also works with a leading space. Through a proxy the request line carries
    // the absolute URL, and Host names the origin.
    for (const std::string& given : {proxy, " " + proxy}) {
        const EchoedRequest echoed = Fetch("http://proxied.invalid/echo?q=1", "GET", nullptr, {}, given);
        EXPECT_EQ(echoed.requestLine, "GET http://proxied.invalid/echo?q=1 HTTP/1.1") << "'" << given << "'";
        EXPECT_EQ(echoed.headerLines.at(0), "Host: proxied.invalid") << "'" << given << "'";
    }
}

// Space, CR, LF, tab and DEL are percent-encoded in the request line, so none of them can end it
// or start a header. '#', '+', an existing %41, high bytes and "/../" go out unchanged.
TEST_F(WebFetchRequestTest, TypedBytesCannotSplitTheRequest)
{
    const std::string url = server_.Url("/echo?a=1 2&b=\r\nX-Injected: y\t\x7f#f+%41\xb0\xa1/../z");
    const EchoedRequest echoed = Fetch(url, "GET");

    EXPECT_EQ(echoed.requestLine, "GET /echo?a=1%202&b=%0D%0AX-Injected:%20y%09%7F#f+%41\xb0\xa1/../z HTTP/1.1");
    // The Referer keeps the raw space but has CR, LF, tab and DEL encoded, so it stays a single
    // header line.
    EXPECT_EQ(LinesWithoutHost(echoed),
              (Lines{echoed.requestLine, kUserAgentLine, kAcceptLine,
                     "Referer: " + server_.Url("/echo?a=1 2&b=%0D%0AX-Injected: y%09%7F#f+%41\xb0\xa1/../z"),
                     "Accept-Language: zh-cn"}));
}

TEST_F(WebFetchRequestTest, HostTextIsOnlyEverAHostName)
{
    // Glued into a URL string this would reach 127.0.0.1 on port 80 or this
    // server; taken as a host name it is no host at all.
    const std::string port = std::to_string(server_.Port());
    // "#@" and a space inside the host part make each URL fail with the marker instead of reaching
    // any server.
    for (const std::string& url : {"http://127.0.0.1#@x:" + port + "/echo", "http://127.0.0.1 :" + port + "/echo"}) {
        EXPECT_EQ(WebFetch(Text(url)), Bytes(std::string(255, '\0'))) << url;
    }
    // A count of 0 shows that neither URL reached this server.
    EXPECT_EQ(RequestsSeen(), 0);
}

}  // namespace
}  // namespace tamlo
