// The one table of the services: each row found by its key and by its
// command-line name, no name shared by two rows, nothing found for a name no
// row has.
#include "services/service_table.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

TEST(ServiceTableTest, EachRowIsFoundByItsKeyAndItsCommandLineName)
{
    for (const ServiceEntry& service : Services) {
        SCOPED_TRACE(service.key);
        EXPECT_EQ(ServiceWithKey(service.key), &service);
        EXPECT_EQ(ServiceWithCommandLineName(service.commandLineName), &service);
        EXPECT_STREQ(ServiceHost(service.key), service.host);
        EXPECT_NE(service.shorten, nullptr);
    }
}

TEST(ServiceTableTest, NoTwoRowsShareAKeyANameOrAHost)
{
    std::set<std::string> keys;
    std::set<std::string> names;
    std::set<std::string> displayNames;
    std::set<std::string> hosts;
    for (const ServiceEntry& service : Services) {
        EXPECT_TRUE(keys.insert(service.key).second) << service.key;
        EXPECT_TRUE(names.insert(service.commandLineName).second) << service.commandLineName;
        EXPECT_TRUE(displayNames.insert(service.displayName).second) << service.displayName;
        EXPECT_TRUE(hosts.insert(service.host).second) << service.host;
    }
}

TEST(ServiceTableTest, UnknownNamesFindNothing)
{
    for (const char* name : {"", "google", "Tamlo", "tamlo ", "百度短网址", "dwz.cn"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ServiceWithKey(name), nullptr);
        EXPECT_EQ(ServiceWithCommandLineName(name), nullptr);
        EXPECT_STREQ(ServiceHost(name), "");
    }
}

}  // namespace
}  // namespace tamlo
