// Two limits of the exchange against bare libcurl, both to the test suite's
// stand-in server in the same run:
//   FirstPump/<ours|peer>/<MiB>  a POST of a body that size: the time from
//                                the call's start to the first pump call
//                                (ours), or to the return of libcurl's first
//                                step with the same body (peer). Counter
//                                largest_allocation_mib: the largest single
//                                allocation made before that moment.
//   UnannouncedBody/<ours|peer>/<MiB>  a reply body of that size without
//                                Content-Length, the body limit set to the
//                                same size. Counter peak_heap_per_limit: the
//                                peak of the live heap during the call, over
//                                the limit (peer: libcurl gathering into a
//                                string by appending); peak_rss_per_limit:
//                                the growth of the peak resident size, over
//                                the limit.
// The heap is counted by this program's own operator new and delete.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <string>

#include "stand_in_server.h"
#include "web/http_settings.h"
#include "web/pending_events.h"
#include "web/web_fetch.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
std::atomic<long long> largestAllocation{0};

void Counted(void* block)
{
    const auto size = static_cast<long long>(malloc_usable_size(block));
    const long long live = liveBytes += size;
    long long peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    long long largest = largestAllocation.load();
    while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) {
    }
}

// Peak and largest allocation count from here on.
void MarkHeap()
{
    peakBytes = liveBytes.load();
    largestAllocation = 0;
}

}  // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    Counted(block);
    return block;
}

void operator delete(void* block) noexcept
{
    if (block != nullptr) {
        liveBytes -= static_cast<long long>(malloc_usable_size(block));
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

using Clock = std::chrono::steady_clock;
using tamlo::testing::StandInServer;

StandInServer& TheServer()
{
    static StandInServer server;
    return server;
}

constexpr long long MiB = 1024LL * 1024;

void FirstPumpOurs(benchmark::State& state)
{
    const tamlo::Text url(TheServer().Url("/plain"));
    const tamlo::Text body(std::string(static_cast<std::size_t>(state.range(0) * MiB), 'a'));
    long long largest = 0;
    for (auto _ : state) {
        std::optional<Clock::time_point> firstPump;
        long long largestBefore = 0;
        tamlo::InstallPendingEventsPump([&] {
            if (!firstPump) {
                firstPump = Clock::now();
                largestBefore = largestAllocation.load();
                tamlo::EndRunningExchanges();  // the rest of the exchange is not measured
            }
        });
        MarkHeap();
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(tamlo::WebFetch(url, tamlo::Text("POST"), tamlo::Text(), nullptr, body));
        tamlo::InstallPendingEventsPump({});
        if (!firstPump) {
            state.SkipWithError("the pump was never called");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*firstPump - start).count());
        largest = std::max(largest, largestBefore);
    }
    state.counters["largest_allocation_mib"] = static_cast<double>(largest) / MiB;
}

void FirstPumpPeer(benchmark::State& state)
{
    const std::string url = TheServer().Url("/plain");
    const std::string body(static_cast<std::size_t>(state.range(0) * MiB), 'a');
    long long largest = 0;
    for (auto _ : state) {
        MarkHeap();
        const Clock::time_point start = Clock::now();
        CURLM* multi = curl_multi_init();
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_multi_add_handle(multi, easy);
        int running = 0;
        curl_multi_perform(multi, &running);
        const Clock::time_point firstStep = Clock::now();
        largest = std::max(largest, largestAllocation.load());
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        state.SetIterationTime(std::chrono::duration<double>(firstStep - start).count());
    }
    state.counters["largest_allocation_mib"] = static_cast<double>(largest) / MiB;
}

long StatusKib(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return 0;
}

// Resets the peak resident size to the current one (Linux, clear_refs 5).
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <typename Fetch>
void MeasureUnannounced(benchmark::State& state, Fetch fetch)
{
    const long long size = state.range(0) * MiB;
    tamlo::http::ExchangeSettings settings = tamlo::http::CurrentExchangeSettings();
    settings.bodyLimit = static_cast<std::size_t>(size);
    tamlo::http::SetExchangeSettings(settings);
    const std::string url = TheServer().Url("/unannounced?n=" + std::to_string(size));
    double peakPerLimit = 0;
    double peakRssPerLimit = 0;
    for (auto _ : state) {
        ResetPeakRss();
        const long rssBefore = StatusKib("VmRSS:");
        const long long before = liveBytes.load();
        MarkHeap();
        const std::size_t length = fetch(url);
        peakPerLimit =
            std::max(peakPerLimit, static_cast<double>(peakBytes.load() - before) / static_cast<double>(size));
        peakRssPerLimit = std::max(
            peakRssPerLimit, static_cast<double>(StatusKib("VmHWM:") - rssBefore) * 1024 / static_cast<double>(size));
        if (static_cast<long long>(length) != size) {
            state.SkipWithError("short body");
            break;
        }
    }
    tamlo::http::ResetExchangeSettings();
    state.counters["peak_heap_per_limit"] = peakPerLimit;
    state.counters["peak_rss_per_limit"] = peakRssPerLimit;
}

void UnannouncedOurs(benchmark::State& state)
{
    MeasureUnannounced(state, [](const std::string& url) {
        return static_cast<std::size_t>(tamlo::WebFetch(tamlo::Text(url)).Length());
    });
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void UnannouncedPeer(benchmark::State& state)
{
    MeasureUnannounced(state, [](const std::string& url) {
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        return body.size();
    });
}

void RegisterAll()
{
    for (const auto& [name, fn] : {std::pair{"FirstPump/ours", &FirstPumpOurs}, {"FirstPump/peer", &FirstPumpPeer}}) {
        benchmark::RegisterBenchmark(name, fn)
            ->Arg(1)
            ->Arg(32)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    for (const auto& [name, fn] :
         {std::pair{"UnannouncedBody/ours", &UnannouncedOurs}, {"UnannouncedBody/peer", &UnannouncedPeer}}) {
        benchmark::RegisterBenchmark(name, fn)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
