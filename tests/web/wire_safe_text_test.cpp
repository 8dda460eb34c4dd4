// Bytes that could end a request or header line early go out as %XX; all
// others go out unchanged.

#include <gtest/gtest.h>

#include <string>

#include "web/wire_safe_text.h"

namespace tamlo::http {
namespace {

TEST(WireSafeTextTest, RequestTargetEncodesControlBytesAndSpaces)
{
    EXPECT_EQ(WireSafeRequestTarget(std::string("/a b\r\n\t\x01\x1f\x7f", 10)), "/a%20b%0D%0A%09%01%1F%7F");
    EXPECT_EQ(WireSafeRequestTarget(std::string("/\0x", 3)), "/%00x");
}

TEST(WireSafeTextTest, HeaderValueKeepsSpaces)
{
    EXPECT_EQ(WireSafeHeaderValue("http://h/a b\r\nX: 1"), "http://h/a b%0D%0AX: 1");
}

TEST(WireSafeTextTest, EverythingElseIsUnchanged)
{
    const std::string kept = "/p?a=1&b=%41+c#f\xb0\xa1\x80\xff/../~";
    EXPECT_EQ(WireSafeRequestTarget(kept), kept);
    EXPECT_EQ(WireSafeHeaderValue(kept), kept);
}

}  // namespace
}  // namespace tamlo::http
