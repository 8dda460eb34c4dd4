// The stand-in harness itself: several stand-ins live side by side, and
// ending one never waits on another.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "stand_in_server.h"

namespace tamlo {
namespace {

TEST(StandInServerTest, FirstEndsWhileALaterOneLives)
{
    auto first = std::make_unique<testing::StandInServer>();
    auto second = std::make_unique<testing::StandInServer>();
    ASSERT_TRUE(first->IsRunning() && second->IsRunning());
    ASSERT_NE(first->Port(), second->Port());

    auto ending = std::async(std::launch::async, [&first] { first.reset(); });
    // Not a measure of speed: a stand-in ends within milliseconds of its
    // input closing. Had the second inherited the first's input, the first
    // would never end on its own; the wait only turns that hang into a
    // failure, and ending the second then lets the first go too.
    const bool endedAlone = ending.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    second.reset();
    ending.wait();
    EXPECT_TRUE(endedAlone) << "the first stand-in waited for the second to end";
}

}  // namespace
}  // namespace tamlo
