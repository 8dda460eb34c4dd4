// Exchanges that cannot reach their host give the failure marker and leave
// both header variables alone: the transfer reports an unknown name or a
// refused port before anything is sent.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "web/http_exchange.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

// A host name of `size` bytes made of 60-byte labels.
std::string LongHostName(std::size_t size)
{
    std::string name(size, 'a');
    for (std::size_t dot = 60; dot + 1 < size; dot += 61) {
        name[dot] = '.';
    }
    return name;
}

// A port of 127.0.0.1 on which nothing listens (it was free a moment ago).
int ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Without a port of its own the test would aim at port 0, which means 80.
    EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << "no free port";
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0) << "no free port";
    close(probe);
    return ntohs(address.sin_port);
}

TEST(WebFetchFailureTest, UnreachableHostGivesTheMarkerAndTouchesNoHeaders)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    // A 70,000-byte name: libcurl calls its URL malformed, yet it is only a
    // host that cannot exist.
    const std::string overlong = "http://" + LongHostName(70'000) + "/x";
    for (const std::string& url : {std::string("http://nohost.invalid/x"), refused, overlong}) {
        Text requestHeaders("X-Mine: 1\r\n");
        Text responseHeaders("untouched");
        EXPECT_EQ(WebFetch(Text(url), Text("POST"), Text(), &requestHeaders, Text("a=1"), &responseHeaders),
                  Bytes(std::string(255, '\0')))
            << url;
        EXPECT_EQ(requestHeaders, Text("X-Mine: 1\r\n")) << url;
        EXPECT_EQ(responseHeaders, Text("untouched")) << url;
        EXPECT_EQ(WebFetchText(Text(url)), Text()) << url;
    }
}

TEST(WebFetchFailureTest, UnreachableProxyGivesTheMarker)
{
    const std::string proxy = "127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_EQ(WebFetch(Text("http://example.invalid/"), Text(), Text(proxy)), Bytes(std::string(255, '\0')));
}

struct UnreachableCase {
    const char* name;
    std::string host;
    int port;
};

TEST(ExchangeTest, HostThatCannotBeReachedEndsBeforeAnythingIsSent)
{
    const UnreachableCase cases[] = {
        {"reserved .invalid name", "nohost.invalid", 80}, {"bare INVALID with a final dot", "INVALID.", 80},
        {"refused port", "127.0.0.1", ClosedPort()},      {"negative port", "127.0.0.1", -1},
        {"port above 65535", "127.0.0.1", 65536},         {"empty host", "", 80},
        {"name of 254 bytes", LongHostName(254), 80},     {"name of 64 KiB", LongHostName(65'536), 80},
    };
    for (const UnreachableCase& c : cases) {
        http::ExchangeRequest request;
        request.host = c.host;
        request.port = c.port;
        request.target = "/x";
        const http::ExchangeReply reply = http::Exchange(request);
        EXPECT_EQ(reply.end, http::ExchangeEnd::HostUnreachable) << c.name;
        EXPECT_EQ(reply.rawHeaders, "") << c.name;
        EXPECT_EQ(reply.body, "") << c.name;
    }
}

}  // namespace
}  // namespace tamlo
