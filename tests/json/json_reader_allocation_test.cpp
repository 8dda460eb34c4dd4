// Memory running out inside the reader: the text is read again and again,
// the Nth allocation failing in run N, until a run makes fewer than N. Each
// run must end with the value or with "内存不足", never with an exception
// (and, in the sanitizer build, never with a leak). This binary's operator
// new fails on request; no new-handler is installed, so it throws.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "json/json_reader.h"

namespace {

// Allocations left before the one that fails; below zero, nothing fails.
std::atomic<long> g_allocationsBeforeFailure{-1};
std::atomic<bool> g_failed{false};

void* CountedMalloc(std::size_t size) noexcept
{
    if (g_allocationsBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
        g_allocationsBeforeFailure.fetch_sub(1) == 0) {
        g_failed = true;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* NewOrThrow(std::size_t size)
{
    void* p = CountedMalloc(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tamlo::json {
namespace {

TEST(JsonReaderAllocationTest, EveryFailedAllocationEndsTheReadWithItsReason)
{
    // Containers, long strings (beyond any small-string buffer) and escapes.
    const std::string text = R"({"services":[{"name":"a service with a long name","url":"http:\/\/t.cn\/\u4e2d"},)"
                             R"({"name":"another one, also long enough","n":[1,2.5,-0,{"":[null,true]}]}],"last":"x"})";
    const ReadResult expected = ReadJson(text);
    ASSERT_TRUE(expected.value.has_value());
    long run = 0;
    for (;; ++run) {
        g_failed = false;
        g_allocationsBeforeFailure = run;
        const ReadResult result = ReadJson(text);
        g_allocationsBeforeFailure = -1;
        if (!g_failed) {
            ASSERT_TRUE(result.value.has_value());
            EXPECT_EQ(*result.value, *expected.value);
            break;
        }
        ASSERT_FALSE(result.value.has_value()) << "run " << run;
        EXPECT_EQ(result.failure.reason, "内存不足") << "run " << run;
        EXPECT_LE(result.failure.offset, text.size()) << "run " << run;
    }
    // The text needs some sixteen allocations: far fewer would mean the runs
    // tried little.
    EXPECT_GE(run, 10);
}

}  // namespace
}  // namespace tamlo::json
