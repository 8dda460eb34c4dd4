// What an exchange allocates, counted by this program's own operator new:
// a large POST body is not copied before the first pump call, and a reply
// body without Content-Length at the limit peaks at no more than 1.25 times
// the limit.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "stand_in_server.h"
#include "web/http_settings.h"
#include "web/pending_events.h"
#include "web/web_fetch.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
std::atomic<long long> largestAllocation{0};

void RaiseTo(std::atomic<long long>& mark, long long value)
{
    long long seen = mark.load();
    while (value > seen && !mark.compare_exchange_weak(seen, value)) {
    }
}

// The size the C library really reserved for a block.
long long UsableSize(void* block)
{
#ifdef _WIN32
    return static_cast<long long>(_msize(block));
#else
    return static_cast<long long>(malloc_usable_size(block));
#endif
}

}  // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const long long usable = UsableSize(block);
    RaiseTo(peakBytes, liveBytes += usable);
    RaiseTo(largestAllocation, usable);
    return block;
}

void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        liveBytes -= UsableSize(block);
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace tamlo {
namespace {

constexpr long long MiB = 1024LL * 1024;

class WebFetchMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.IsRunning()) << "the stand-in server did not start"; }
    void TearDown() override
    {
        InstallPendingEventsPump({});
        http::ResetExchangeSettings();
    }

    testing::StandInServer server_;
};

TEST_F(WebFetchMemoryTest, LargePostBodyIsNotCopiedBeforeTheFirstPumpCall)
{
    const Text body(std::string(static_cast<std::size_t>(16 * MiB), 'a'));
    long long largestBeforePump = -1;
    InstallPendingEventsPump([&] {
        if (largestBeforePump < 0) {
            largestBeforePump = largestAllocation.load();
            EndRunningExchanges();  // the rest of the upload proves nothing here
        }
    });
    largestAllocation = 0;
    static_cast<void>(WebFetch(Text(server_.Url("/plain")), Text("POST"), Text(), nullptr, body));
    ASSERT_GE(largestBeforePump, 0) << "the pump was never called";
    EXPECT_LT(largestBeforePump, MiB) << "something the body's size was allocated before the first pump call";
}

TEST_F(WebFetchMemoryTest, BodyWithoutLengthPeaksWithinFiveQuartersOfTheLimit)
{
    const long long limit = 16 * MiB;
    http::ExchangeSettings settings = http::CurrentExchangeSettings();
    settings.bodyLimit = static_cast<std::size_t>(limit);
    http::SetExchangeSettings(settings);
    const Text url(server_.Url("/unannounced?n=" + std::to_string(limit)));

    const long long before = liveBytes.load();
    peakBytes = before;
    const Bytes body = WebFetch(url);
    const long long peak = peakBytes.load() - before;
    ASSERT_EQ(static_cast<long long>(body.Length()), limit) << "the body did not arrive whole";
    EXPECT_LE(static_cast<double>(peak), 1.25 * static_cast<double>(limit)) << "peak " << peak << " bytes";
}

}  // namespace
}  // namespace tamlo
