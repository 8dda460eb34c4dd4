// A service a user added beside the built-in Baidu routine, both to the
// services' stand-in in the same run:
//   ServiceFile/ours/1  what `--service-file FILE` does per address: the
//                       definition file read and checked, its JSON request
//                       made and its {json:…} reply read
//   ServiceFile/peer/1  the built-in Baidu routine: its form POST and its
//                       JSON reply read through the script engine
// The stand-in is the test suite's Python server (tests/services).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/added_services.h"
#include "json/json_document.h"
#include "services/definition_routine.h"
#include "services/service_routines.h"
#include "services/service_table.h"
#include "services/short_address.h"
#include "services_server.h"
#include "web/http_settings.h"

namespace {

struct Services {
    Services()
    {
        const std::string port = server.Port();
        tamlo::http::ExchangeSettings settings;
        settings.connectTo = {std::string(tamlo::ServiceHost("baidu")) + ":80:127.0.0.1:" + port};
        tamlo::http::SetExchangeSettings(settings);

        definition = std::filesystem::path(server.dir) / "kutt.sxcu";
        std::ofstream(definition, std::ios::binary)
            << R"({"Version":"16.0.0","Name":"Kutt","DestinationType":"URLShortener",
                  "RequestURL":"http://127.0.0.1:)"
            << port << R"(/api/v2/links","Headers":{"X-API-KEY":"test-key"},"Body":"JSON",
                  "Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})";
    }
    tamlo::bench::ServicesServer server;
    std::filesystem::path definition;
};

Services& TheServices()
{
    static Services services;
    return services;
}

constexpr const char* LongUrl = "http://example.com/page";

void ServiceFileOurs(benchmark::State& state)
{
    const Services& services = TheServices();
    for (auto _ : state) {
        const tamlo::DefinitionFileReading reading = tamlo::ReadDefinitionFile(services.definition);
        if (!reading.definition) {
            state.SkipWithError(reading.problem.c_str());
            break;
        }
        const tamlo::DefinitionOutcome outcome = tamlo::ShortenWithDefinition(*reading.definition, LongUrl, {});
        if (!outcome.shortAddress) {
            state.SkipWithError(("no short address: " + outcome.errorText).c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}

void ServiceFilePeer(benchmark::State& state)
{
    TheServices();
    tamlo::JsonDocument reply;
    for (auto _ : state) {
        const tamlo::Text shortened = tamlo::ShortenViaBaidu(reply, tamlo::Text(LongUrl));
        if (!tamlo::IsShortAddress(shortened)) {
            state.SkipWithError("no short address");
            break;
        }
        benchmark::DoNotOptimize(shortened);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("ServiceFile/ours", &ServiceFileOurs)->Arg(1)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ServiceFile/peer", &ServiceFilePeer)->Arg(1)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
