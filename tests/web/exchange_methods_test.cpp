// Methods beyond GET and POST, as services a user adds ask for them: each
// that carries a body sends it, and the reply says where it came from.

#include <gtest/gtest.h>

#include <string>

#include "echoed_request.h"
#include "stand_in_server.h"
#include "web/http_exchange.h"

namespace tamlo {
namespace {

class ExchangeMethodsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.IsRunning()) << "the stand-in server did not start (python3)"; }

    http::ExchangeReply Send(const std::string& method, const std::string& target, const std::string& body)
    {
        http::ExchangeRequest request;
        request.method = method;
        request.host = "127.0.0.1";
        request.port = server_.Port();
        request.target = target;
        request.headerLines = {"Content-Type: text/plain"};
        request.body = body;
        request.settings = http::CurrentExchangeSettings();
        return http::Exchange(request);
    }

    testing::StandInServer server_;
};

TEST_F(ExchangeMethodsTest, EveryMethodWithABodySendsIt)
{
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE", "put"}) {
        const http::ExchangeReply reply = Send(method, "/echo/m", "long=1");
        ASSERT_EQ(reply.end, http::ExchangeEnd::Completed) << method;
        const testing::EchoedRequest echoed = testing::ParseEcho(reply.body);
        EXPECT_EQ(echoed.requestLine, std::string(method) + " /echo/m HTTP/1.1");
        EXPECT_EQ(echoed.body, "long=1") << method;
    }
    const testing::EchoedRequest get = testing::ParseEcho(Send("GET", "/echo/m", "long=1").body);
    EXPECT_EQ(get.requestLine, "GET /echo/m HTTP/1.1");
    EXPECT_EQ(get.body, "");
}

TEST_F(ExchangeMethodsTest, TheFinalUrlIsWhereTheReplyCameFrom)
{
    const std::string origin = "http://127.0.0.1:" + std::to_string(server_.Port());
    EXPECT_EQ(Send("GET", "/echo/q?a=1&b=2", "").finalUrl, origin + "/echo/q?a=1&b=2");
    EXPECT_EQ(Send("GET", "/redirect", "").finalUrl, origin + "/echo/after-redirect");
    // A 303-style redirect turns the request into a GET; 307 keeps the method and body.
    const http::ExchangeReply kept = Send("PUT", "/r307", "x");
    EXPECT_EQ(kept.finalUrl, origin + "/echo/kept");
    EXPECT_EQ(testing::ParseEcho(kept.body).requestLine, "PUT /echo/kept HTTP/1.1");
    EXPECT_EQ(testing::ParseEcho(kept.body).body, "x");
}

}  // namespace
}  // namespace tamlo
