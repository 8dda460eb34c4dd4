// Allocation-failure runs, in the manner of curl's torture tests: one whole
// shortening (routine, exchange, JSON document) is run again and again, the
// Nth allocation failing in run N, until a run makes fewer than N
// allocations. Every run must end without a crash or a leak (the sanitizer
// build runs this binary under LeakSanitizer) and give either the right
// short address or the fallback text.
//
// Failures are injected at three layers: this binary's global operator new
// (no new-handler is installed here, so a failure throws std::bad_alloc),
// libcurl's allocators (curl_global_init_mem) and the Duktape heap's
// allocator (the engine's test hook).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "json/duktape_engine.h"
#include "json/json_document.h"
#include "services/service_routines.h"
#include "services_stand_in.h"
#include "text/user_texts.h"
#include "web/curl_binding.h"

namespace {

// Allocations left before the one that fails; below zero, nothing fails.
std::atomic<long> g_allocationsBeforeFailure{-1};
std::atomic<bool> g_failed{false};

// Counts an allocation; true when it is the one that must fail.
bool RefuseThisAllocation() noexcept
{
    if (g_allocationsBeforeFailure.load(std::memory_order_relaxed) < 0) {
        return false;
    }
    if (g_allocationsBeforeFailure.fetch_sub(1) == 0) {
        g_failed = true;
        return true;
    }
    return false;
}

void* CountedMalloc(std::size_t size) noexcept { return RefuseThisAllocation() ? nullptr : std::malloc(size); }

void* CurlMalloc(std::size_t size) { return CountedMalloc(size); }
void CurlFree(void* p) { std::free(p); }
void* CurlRealloc(void* p, std::size_t size) { return RefuseThisAllocation() ? nullptr : std::realloc(p, size); }
void* CurlCalloc(std::size_t count, std::size_t size)
{
    return RefuseThisAllocation() ? nullptr : std::calloc(count, size);
}
char* CurlStrdup(const char* text)
{
    if (RefuseThisAllocation()) {
        return nullptr;
    }
    const std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
    }
    return copy;
}

void* NewOrThrow(std::size_t size)
{
    void* p = CountedMalloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

// This binary's own operator new and delete: malloc and free, counted.
void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedMalloc(size == 0 ? 1 : size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tamlo {
namespace {

bool RefuseForDuktape() { return RefuseThisAllocation(); }

tamlo::ScriptEngineRef FailingDuktapeEngine()
{
    DuktapeOptions options;
    options.refuseAllocationForTesting = &RefuseForDuktape;
    return CreateDuktapeEngine(options);
}

// libcurl takes its allocators only before its first initialisation.
class CountedCurlAllocators : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Through the program's own table, so it reaches the libcurl the exchange loads.
        ready_ = tamlo::http::curl.global_init_mem(CURL_GLOBAL_DEFAULT, CurlMalloc, CurlFree, CurlRealloc, CurlStrdup,
                                                   CurlCalloc) == CURLE_OK;
    }
    void TearDown() override { tamlo::http::curl.global_cleanup(); }
    static bool Ready() { return ready_; }

private:
    static inline bool ready_ = false;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new CountedCurlAllocators);

enum class Service { Tamlo, Baidu, Bailu };

struct TortureCase {
    const char* name;
    Service service;
    const char* expected;
};

const TortureCase Cases[] = {
    {"Tamlo: an HTML page", Service::Tamlo, "http://tamlo.cn/abc"},
    {"Baidu: a POST and a JSON reply", Service::Baidu, "http://dwz.cn/abc"},
    {"百路: a JSON reply", Service::Bailu, "http://bailu.cn/xyz"},
};

Text Shorten(Service service, JsonDocument& reply, const Text& longUrl)
{
    switch (service) {
    case Service::Tamlo: return ShortenViaTamlo(longUrl);
    case Service::Baidu: return ShortenViaBaidu(reply, longUrl);
    case Service::Bailu: return ShortenViaBailu(reply, longUrl);
    }
    return Text();
}

struct RunResult {
    Text text;
    bool failureInjected;
};

// One shortening with the Nth allocation (from 0) failing; -1: none fails.
RunResult ShortenFailingAt(long n, Service service, JsonDocument& reply, const Text& longUrl)
{
    g_failed = false;
    g_allocationsBeforeFailure = n;
    Text text = Shorten(service, reply, longUrl);
    g_allocationsBeforeFailure = -1;
    return RunResult{std::move(text), g_failed.load()};
}

TEST(AllocationFailureTest, EveryFailedAllocationGivesTheAddressOrTheFallbackText)
{
    ASSERT_TRUE(CountedCurlAllocators::Ready()) << "libcurl was initialised before its allocators could be set";
    const testing::ServicesStandIn standIn;
    ASSERT_TRUE(standIn.IsReady()) << "the services' stand-in did not start";
    standIn.SetMode("");
    const Text longUrl("http://example.com/page");
    const Text fallback(GbkText(UserText::ServiceFallback));

    for (const TortureCase& testCase : Cases) {
        SCOPED_TRACE(testCase.name);
        JsonDocument reply(&FailingDuktapeEngine);
        // Once without failures first: whatever is built on first use is
        // then in place, as it is in a program that has run a while.
        ASSERT_EQ(ShortenFailingAt(-1, testCase.service, reply, longUrl).text, Text(testCase.expected));

        long n = 0;
        int fallbacks = 0;
        for (;; ++n) {
            const RunResult run = ShortenFailingAt(n, testCase.service, reply, longUrl);
            if (run.text != Text(testCase.expected)) {
                ASSERT_EQ(run.text, fallback) << "allocation " << n << " failed";
                ++fallbacks;
            }
            if (!run.failureInjected) {
                // Fewer than n + 1 allocations: every one has failed once.
                EXPECT_EQ(run.text, Text(testCase.expected)) << "no allocation failed in the last run";
                break;
            }
        }
        std::printf("%s: %ld allocations failed one by one, %d gave the fallback text\n", testCase.name, n, fallbacks);
        // A shortening makes hundreds of allocations across the layers; a
        // run this short means the injection is not reaching them.
        EXPECT_GT(n, 100);
        EXPECT_GT(fallbacks, 0);
    }
}

// The document alone, loaded with a new reply over an earlier one: each
// failed allocation gives the new member or an empty result with "发现异常",
// never an exception and never the earlier reply's member.
TEST(AllocationFailureTest, DocumentQueryGivesTheNewMemberOrAnEmptyFailure)
{
    const Text earlier("{\"url\":\"http://earlier.example/1\"}");
    const Text reply("{\"url\":\"http://later.example/2\"}");
    const Text expected("http://later.example/2");
    JsonDocument document(&FailingDuktapeEngine);
    long n = 0;
    int failures = 0;
    for (;; ++n) {
        document.Load(earlier);
        ASSERT_EQ(document.GetMember(Text("url")), Text("http://earlier.example/1"));
        g_failed = false;
        g_allocationsBeforeFailure = n;
        document.Load(reply);
        const Text member = document.GetMember(Text("url"));
        const Text status = document.LastError();
        g_allocationsBeforeFailure = -1;
        if (member != expected) {
            ASSERT_EQ(member, Text()) << "allocation " << n << " failed";
            ASSERT_EQ(status, GbkText(UserText::ScriptException)) << "allocation " << n << " failed";
            ++failures;
        }
        if (!g_failed) {
            EXPECT_EQ(member, expected) << "no allocation failed in the last run";
            break;
        }
    }
    std::printf("JSON document: %ld allocations failed one by one, %d gave an empty result\n", n, failures);
    EXPECT_GT(n, 100);
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace tamlo
