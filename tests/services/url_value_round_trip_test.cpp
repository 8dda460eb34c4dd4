// Each routine sends the address so that its service, decoding the query or
// form body as web back ends do (services_stand_in.py), gets back exactly
// the address it was given. Runs with the stand-in behind
// the built-in host names, as any user.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "json/json_document.h"
#include "services/decoded_fields.h"
#include "services/service_routines.h"
#include "services/typed_addresses.h"
#include "services_stand_in.h"

namespace tamlo {
namespace {

struct ServiceCase {
    const char* name;
    const char* host;
    std::function<Text(const Text&)> routine;
};

TEST(UrlValueRoundTripTest, EveryServiceDecodesTheAddressByteForByte)
{
    const testing::ServicesStandIn standIn;
    ASSERT_TRUE(standIn.IsReady()) << "the services' stand-in did not start: " STAND_IN_SERVICES_SCRIPT;
    standIn.SetMode("ok");
    const std::string& dir = standIn.Dir();
    JsonDocument baiduReply;
    JsonDocument bailuReply;
    const ServiceCase services[] = {
        {"Tamlo (GET query)", "tamlo.cn", [](const Text& url) { return ShortenViaTamlo(url); }},
        {"Baidu (form body)", "dwz.cn", [&](const Text& url) { return ShortenViaBaidu(baiduReply, url); }},
        {"百路 (GET query)", "bailu.cn", [&](const Text& url) { return ShortenViaBailu(bailuReply, url); }},
    };
    TakeDecodedRequests(dir);
    for (const TypedAddress& row : TypedAddresses()) {
        for (const ServiceCase& service : services) {
            SCOPED_TRACE(row.name + " via " + service.name);
            const Text shortAddress = service.routine(Text(row.address));
            EXPECT_EQ(shortAddress, Text("http://" + std::string(service.host) + "/ok"));
            const std::vector<DecodedRequest> requests = TakeDecodedRequests(dir);
            ASSERT_EQ(requests.size(), 1U);
            EXPECT_EQ(requests[0].host, service.host);
            const DecodedFields expected{{"url", row.address}};
            EXPECT_EQ(requests[0].standard, expected);
            EXPECT_EQ(requests[0].semicolon, expected);
        }
    }
}

}  // namespace
}  // namespace tamlo
