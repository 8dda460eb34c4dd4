// Gathers a reply body the way the exchange does (2,048-byte pieces) and reads
// it back whole; the per-byte cost should stay flat as the body grows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "text/memory_stream.h"

namespace {

constexpr int kPieceSize = 2048;

void GatherAndReadBack(benchmark::State& state)
{
    const std::int64_t bodySize = state.range(0) * 1024 * 1024;
    const tamlo::Bytes piece(std::string(kPieceSize, 'x'));
    const std::int64_t pieces = bodySize / kPieceSize;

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
    state.SetBytesProcessed(state.iterations() * bodySize);
    state.SetComplexityN(bodySize);
}

BENCHMARK(GatherAndReadBack)
    ->ArgName("MiB")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
