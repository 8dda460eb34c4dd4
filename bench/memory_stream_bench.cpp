// Gathers a reply body the way the exchange does (2,048-byte pieces) and reads
// it back whole, beside a plain std::string that is appended to and copied
// out. The per-byte cost should stay flat as the body grows. Arguments are
// body sizes in MiB.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "text/memory_stream.h"

namespace {

constexpr int kPieceSize = 2048;

std::int64_t BodySize(const benchmark::State& state) { return state.range(0) * 1024 * 1024; }

void GatherAndReadBackOurs(benchmark::State& state)
{
    const tamlo::Bytes piece(std::string(kPieceSize, 'x'));
    const std::int64_t pieces = BodySize(state) / kPieceSize;

    for (auto _ : state) {
        tamlo::MemoryStream stream;
        for (std::int64_t i = 0; i < pieces; ++i) {
            stream.WriteBytes(piece);
        }
        stream.SeekToStart();
        tamlo::Bytes body = stream.ReadBytes(stream.GetLength());
        benchmark::DoNotOptimize(body);
        stream.Close();
    }
    state.SetBytesProcessed(state.iterations() * BodySize(state));
}

void GatherAndReadBackPeer(benchmark::State& state)
{
    const std::string piece(kPieceSize, 'x');
    const std::int64_t pieces = BodySize(state) / kPieceSize;

    for (auto _ : state) {
        std::string gathered;
        for (std::int64_t i = 0; i < pieces; ++i) {
            gathered.append(piece);
        }
        std::string body(gathered);
        benchmark::DoNotOptimize(body);
    }
    state.SetBytesProcessed(state.iterations() * BodySize(state));
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("GatherAndReadBack/ours", GatherAndReadBackOurs)
        ->RangeMultiplier(4)
        ->Range(1, 64)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GatherAndReadBack/peer", GatherAndReadBackPeer)
        ->RangeMultiplier(4)
        ->Range(1, 64)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
