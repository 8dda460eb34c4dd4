// The exchange against a bare libcurl request, both to the same local
// stand-in in the same run:
//   WebExchange/<ours|peer>/<service>  one shortening request of each service
//                                      (1 Tamlo GET, 2 Baidu POST, 3 百路 GET),
//                                      its host name sent to the stand-in
//   WebBody/<ours|peer>/<MiB>          one plain GET of a body of that size;
//                                      counter peak_rss_per_body: the growth of
//                                      the peak resident size over the body
// The stand-ins are the test suite's Python servers (tests/web, tests/app).

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "services/service_table.h"
#include "services_server.h"
#include "stand_in_server.h"
#include "web/http_settings.h"
#include "web/web_fetch.h"

namespace {

using tamlo::testing::StandInServer;

struct ServiceRequest {
    const char* host;
    const char* target;
    const char* body;  // nullptr for a GET
};

constexpr ServiceRequest kServices[] = {
    {tamlo::ServiceHost("tamlo"), "/index.php?url=http://example.com/page", nullptr},
    {tamlo::ServiceHost("baidu"), "/create.php", "url=http://example.com/page"},
    {tamlo::ServiceHost("bailu"), "/api?url=http://example.com/page", nullptr},
};

// The services' stand-in on a free port, with the three names leading there.
struct Services {
    Services()
    {
        for (const ServiceRequest& service : kServices) {
            connectTo.push_back(std::string(service.host) + ":80:127.0.0.1:" + server.Port());
        }
        tamlo::http::ExchangeSettings settings;
        settings.connectTo = connectTo;
        tamlo::http::SetExchangeSettings(settings);
    }
    tamlo::bench::ServicesServer server;
    std::vector<std::string> connectTo;
};

Services& TheServices()
{
    static Services services;
    return services;
}

StandInServer& TheWebServer()
{
    static StandInServer server;
    return server;
}

std::size_t Gather(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A plain libcurl request as an application would write it: one easy handle,
// the body gathered into a string.
std::string BareRequest(const std::string& url, const char* postBody, curl_slist* connectTo)
{
    std::string body;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Gather);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    if (connectTo != nullptr) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    }
    if (postBody != nullptr) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody);
    }
    curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    return body;
}

std::string ServiceUrl(const ServiceRequest& service) { return std::string("http://") + service.host + service.target; }

void ExchangeOurs(benchmark::State& state)
{
    TheServices();
    const ServiceRequest& service = kServices[state.range(0) - 1];
    const tamlo::Text url(ServiceUrl(service));
    const tamlo::Text method(service.body != nullptr ? "POST" : "");
    const tamlo::Text postData(service.body != nullptr ? service.body : "");
    for (auto _ : state) {
        const tamlo::Text reply = tamlo::WebFetchText(url, method, tamlo::Text(), nullptr, postData);
        if (reply.IsEmpty()) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    state.SetLabel(service.host);
}

void ExchangePeer(benchmark::State& state)
{
    const Services& services = TheServices();
    const ServiceRequest& service = kServices[state.range(0) - 1];
    curl_slist* connectTo = nullptr;
    for (const std::string& entry : services.connectTo) {
        connectTo = curl_slist_append(connectTo, entry.c_str());
    }
    const std::string url = ServiceUrl(service);
    for (auto _ : state) {
        const std::string reply = BareRequest(url, service.body, connectTo);
        if (reply.empty()) {
            state.SkipWithError("no reply");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    curl_slist_free_all(connectTo);
    state.SetLabel(service.host);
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
void MeasureBody(benchmark::State& state, Fetch fetch)
{
    const std::int64_t size = state.range(0) * 1024 * 1024;
    const std::string url = TheWebServer().Url("/bytes?n=" + std::to_string(size));
    fetch(url);  // the stand-in makes each body once
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeakRss();
        const long before = StatusKib("VmRSS:");
        state.ResumeTiming();
        const std::size_t length = fetch(url);
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, static_cast<double>(StatusKib("VmHWM:") - before) * 1024);
        if (static_cast<std::int64_t>(length) != size) {
            state.SkipWithError("short body");
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_rss_per_body"] = peakGrowth / static_cast<double>(size);
}

void BodyOurs(benchmark::State& state)
{
    MeasureBody(state, [](const std::string& url) {
        return static_cast<std::size_t>(tamlo::WebFetch(tamlo::Text(url)).Length());
    });
}

void BodyPeer(benchmark::State& state)
{
    MeasureBody(state, [](const std::string& url) { return BareRequest(url, nullptr, nullptr).size(); });
}

void RegisterAll()
{
    for (const auto& [name, fn] : {std::pair{"WebExchange/ours", &ExchangeOurs}, {"WebExchange/peer", &ExchangePeer}}) {
        benchmark::RegisterBenchmark(name, fn)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
    }
    for (const auto& [name, fn] : {std::pair{"WebBody/ours", &BodyOurs}, {"WebBody/peer", &BodyPeer}}) {
        benchmark::RegisterBenchmark(name, fn)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(8);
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
