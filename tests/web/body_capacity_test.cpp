// A body without Content-Length grows in steps whose regrow (old and new
// buffer at once) never holds more than 1.25 times the body limit, and in few
// steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "web/body_capacity.h"

namespace tamlo::http {
namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = KiB * 1024;

struct GrowthCase {
    const char* name;
    std::size_t limit;
    std::size_t piece;  // bytes per arrival
    std::size_t body;   // bytes in all, at most the limit
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const GrowthCase& row, std::ostream* out) { *out << row.name; }

class BodyCapacityTest : public ::testing::TestWithParam<GrowthCase> {};

// Replays a body arriving piece by piece: each arrival asks NextBodyCapacity for room for
// everything so far, and a changed answer counts as one regrow.
TEST_P(BodyCapacityTest, RegrowHoldsAtMostFiveQuartersOfTheLimit)
{
    const GrowthCase& c = GetParam();
    std::size_t capacity = 0;
    std::size_t size = 0;
    std::size_t peak = 0;
    int regrows = 0;
    while (size < c.body) {
        // The last piece may be short: in OddPieces, 10 MiB + 7 is no multiple of 12,345, so min
        // keeps size from passing the body.
        const std::size_t needed = size + std::min(c.piece, c.body - size);
        const std::size_t next = NextBodyCapacity(capacity, needed, c.limit);
        ASSERT_GE(next, needed);
        if (next != capacity) {
            // Counts the old and the new capacity together, since a regrow holds both until the
            // bytes are moved.
            peak = std::max(peak, capacity + next);  // both buffers live while the bytes move
            ++regrows;
            capacity = next;
        }
        size = needed;
    }
    EXPECT_LE(static_cast<double>(peak), 1.25 * static_cast<double>(c.limit)) << "peak " << peak;
    // Every row has a body no larger than its limit, so this keeps capacity within the limit;
    // LimitBelowTheFirstBuffer (limit 1000) checks that the first buffer is cut down to it.
    EXPECT_LE(capacity, std::max(c.limit, c.body));
    EXPECT_LE(regrows, 16) << "the body grows in too many steps";
}

// The lambda turns each row's name into its test name, such as
// Bodies/BodyCapacityTest.ByteByByte/OddPieces.
INSTANTIATE_TEST_SUITE_P(Bodies, BodyCapacityTest,
                         ::testing::Values(GrowthCase{"AtTheDefaultLimit", 256 * MiB, 16 * KiB, 256 * MiB},
                                           GrowthCase{"JustOverAFifth", 256 * MiB, 16 * KiB, 256 * MiB / 5 + 1},
                                           GrowthCase{"SmallBodyLargeLimit", 256 * MiB, 16 * KiB, 100 * KiB},
                                           GrowthCase{"OnePieceOfTheWholeLimit", 8 * MiB, 8 * MiB, 8 * MiB},
                                           GrowthCase{"ByteByByte", 64 * KiB, 1, 64 * KiB},
                                           GrowthCase{"LimitBelowTheFirstBuffer", 1000, 300, 1000},
                                           GrowthCase{"OddPieces", 10 * MiB + 7, 12'345, 10 * MiB + 7}),
                         [](const ::testing::TestParamInfo<GrowthCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(BodyCapacityTest, SmallBodiesGetSmallBuffers)
{
    // Even a need of 100 bytes gets a first buffer of 16 KiB.
    EXPECT_EQ(NextBodyCapacity(0, 100, 256 * MiB), 16u * 1024);
    EXPECT_EQ(NextBodyCapacity(16 * KiB, 100, 256 * MiB), 16u * 1024);  // it fits: unchanged
    // One byte past 16 KiB doubles the buffer to 32 KiB.
    EXPECT_EQ(NextBodyCapacity(16 * KiB, 16 * KiB + 1, 256 * MiB), 32u * 1024);
}

}  // namespace
}  // namespace tamlo::http
