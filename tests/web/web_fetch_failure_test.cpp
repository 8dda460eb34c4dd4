// Exchanges that cannot reach their host give the failure marker and leave
// both header variables alone; the layer's connect fails at once for an
// unknown name or a refused port.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "web/http_client.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

// A port of 127.0.0.1 on which nothing listens (it was free a moment ago).
int ClosedPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

TEST(WebFetchFailureTest, UnreachableHostGivesTheMarkerAndTouchesNoHeaders)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    for (const std::string& url : {std::string("http://nohost.invalid/x"), refused}) {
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

TEST(ClientLayerTest, ConnectFailsForUnknownNamesAndBadPorts)
{
    std::optional<http::Session> session = http::Session::Open("agent", "");
    ASSERT_TRUE(session);
    EXPECT_FALSE(http::Connection::Connect(*session, "nohost.invalid", 80));
    EXPECT_FALSE(http::Connection::Connect(*session, "INVALID.", 80));
    EXPECT_FALSE(http::Connection::Connect(*session, "127.0.0.1", ClosedPort()));
    EXPECT_FALSE(http::Connection::Connect(*session, "127.0.0.1", -1));
    EXPECT_FALSE(http::Connection::Connect(*session, "127.0.0.1", 65536));
    EXPECT_FALSE(http::Connection::Connect(*session, "", 80));
}

TEST(ClientLayerTest, ClosedOrMovedHandlesGiveNone)
{
    std::optional<http::Session> session = http::Session::Open("agent", "");
    ASSERT_TRUE(session);
    http::Session moved = std::move(*session);
    EXPECT_FALSE(http::Connection::Connect(*session, "127.0.0.1", 80));
    moved.Close();
    EXPECT_FALSE(http::Connection::Connect(moved, "127.0.0.1", 80));
}

}  // namespace
}  // namespace tamlo
