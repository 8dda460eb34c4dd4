// The three routines against the local stand-in of their services (see
// tests/services/services_stand_in.py), reached through the built-in host names.
#include "services/service_routines.h"

#include <string>

#include <gtest/gtest.h>

#include "json/json_document.h"
#include "services_stand_in.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

// Chooses the routine the loop calls: the Baidu and 百路 routines also take a JsonDocument to parse
// the reply into, and Tamlo's does not.
enum class Service { Tamlo, Baidu, Bailu };

struct RoutineCase {
    const char* name;
    Service service;
    const char* mode;  // what the stand-in answers
    const char* expected;
};

const RoutineCase Cases[] = {
    {"Tamlo: the first of two links", Service::Tamlo, "", "http://tamlo.cn/abc"},
    {"Tamlo: no markers", Service::Tamlo, "no-marker", GbkText(UserText::ServiceFallback).CStr()},
    {"Tamlo: end marker right after the start", Service::Tamlo, "empty-link",
     GbkText(UserText::ServiceFallback).CStr()},
    {"Tamlo: TARGET in capitals", Service::Tamlo, "upper-case", GbkText(UserText::ServiceFallback).CStr()},
    {"Tamlo: empty reply", Service::Tamlo, "empty-body", GbkText(UserText::ServiceFallback).CStr()},
    {"Tamlo: connection closed", Service::Tamlo, "refuse", GbkText(UserText::ServiceFallback).CStr()},
    {"Baidu: escaped slashes resolved", Service::Baidu, "", "http://dwz.cn/abc"},
    {"Baidu: no tinyurl", Service::Baidu, "no-member", GbkText(UserText::ServiceFallback).CStr()},
    {"Baidu: tinyurl null", Service::Baidu, "null-member", GbkText(UserText::ServiceFallback).CStr()},
    {"Baidu: tinyurl empty", Service::Baidu, "empty-member", GbkText(UserText::ServiceFallback).CStr()},
    {"Baidu: not JSON", Service::Baidu, "not-json", GbkText(UserText::ServiceFallback).CStr()},
    {"Baidu: empty reply", Service::Baidu, "empty-body", GbkText(UserText::ServiceFallback).CStr()},
    {"百路: url", Service::Bailu, "", "http://bailu.cn/xyz"},
    {"百路: no url", Service::Bailu, "no-member", GbkText(UserText::ServiceFallback).CStr()},
    {"百路: url null", Service::Bailu, "null-member", GbkText(UserText::ServiceFallback).CStr()},
    {"百路: not JSON", Service::Bailu, "not-json", GbkText(UserText::ServiceFallback).CStr()},
    {"百路: connection closed", Service::Bailu, "refuse", GbkText(UserText::ServiceFallback).CStr()},
};

TEST(ServiceRoutinesTest, ShortAddressOrFallbackText)
{
    // Its destructor resets the exchange settings, so it must outlive every call in the loop.
    const testing::ServicesStandIn standIn;
    ASSERT_TRUE(standIn.IsReady()) << "the services' stand-in did not start";
    // Both reply documents are reused from row to row, so each row also checks that a document
    // left by an earlier row does not leak into the next result.
    JsonDocument baiduReply;
    JsonDocument bailuReply;
    const Text longUrl("http://example.com/page");
    for (const RoutineCase& testCase : Cases) {
        SCOPED_TRACE(testCase.name);
        standIn.SetMode(testCase.mode);
        Text result;
        switch (testCase.service) {
        case Service::Tamlo: result = ShortenViaTamlo(longUrl); break;
        case Service::Baidu: result = ShortenViaBaidu(baiduReply, longUrl); break;
        case Service::Bailu: result = ShortenViaBailu(bailuReply, longUrl); break;
        }
        EXPECT_EQ(result, Text(testCase.expected));
    }
}

}  // namespace
}  // namespace tamlo
