// FindText and ConcatText beside what the standard library and libc give for
// the same job, from 1 KiB to 16 MiB, so that anything worse than linear shows
// as a growing ratio. Arguments are sizes in KiB.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "text/text.h"
#include "text/text_operations.h"

namespace {

constexpr std::size_t KiB = 1024;

// Lower-case words and spaces, the sought marker only at the very end: the
// whole text is scanned, as for a marker near the end of a reply.
std::string AsciiText(std::size_t size, std::string_view marker)
{
    std::mt19937 random(12);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> wordLength(1, 9);
    std::string text;
    text.reserve(size);
    while (text.size() + marker.size() < size) {
        for (int i = wordLength(random); i > 0; --i) {
            text.push_back(static_cast<char>(letter(random)));
        }
        text.push_back(' ');
    }
    text.resize(size - marker.size());
    text.append(marker);
    return text;
}

// Double-byte characters (GBK rows 0xB0..0xF7) with an ASCII byte now and
// then, the sought marker at the end.
std::string DoubleByteText(std::size_t size, std::string_view marker)
{
    std::mt19937 random(34);
    std::uniform_int_distribution<int> lead(0xB0, 0xF7);
    std::uniform_int_distribution<int> trail(0xA1, 0xFE);
    std::uniform_int_distribution<int> ascii(0, 9);
    std::string text;
    text.reserve(size);
    while (text.size() + marker.size() + 2 < size) {
        if (ascii(random) == 0) {
            text.push_back('x');
        } else {
            text.push_back(static_cast<char>(lead(random)));
            text.push_back(static_cast<char>(trail(random)));
        }
    }
    text.append(size - marker.size() - text.size(), 'x');
    text.append(marker);
    return text;
}

std::size_t SizeArgument(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)) * KiB; }

void Report(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- FindText on ASCII text, against std::string_view::find -----------------

constexpr std::string_view kMarker = "</title>";

void FindAsciiOurs(benchmark::State& state)
{
    const tamlo::Text text(AsciiText(SizeArgument(state), kMarker));
    const tamlo::Text sought(kMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamlo::FindText(text, sought));
    }
    Report(state, SizeArgument(state));
}

void FindAsciiPeer(benchmark::State& state)
{
    const std::string text = AsciiText(SizeArgument(state), kMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::string_view(text).find(kMarker));
    }
    Report(state, SizeArgument(state));
}

// --- FindText ignoring case, against strcasestr -----------------------------

constexpr std::string_view kUpperMarker = "</TITLE>";

void FindIgnoringCaseOurs(benchmark::State& state)
{
    const tamlo::Text text(AsciiText(SizeArgument(state), kMarker));
    const tamlo::Text sought(kUpperMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamlo::FindText(text, sought, 1, true));
    }
    Report(state, SizeArgument(state));
}

void FindIgnoringCasePeer(benchmark::State& state)
{
    const std::string text = AsciiText(SizeArgument(state), kMarker);
    const std::string sought(kUpperMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(strcasestr(text.c_str(), sought.c_str()));
    }
    Report(state, SizeArgument(state));
}

// --- FindText in double-byte text, against std::string_view::find -----------

constexpr std::string_view kDoubleByteMarker = "\xB6\xCC\xCD\xF8\xD6\xB7";  // 短网址

void FindDoubleByteOurs(benchmark::State& state)
{
    const tamlo::Text text(DoubleByteText(SizeArgument(state), kDoubleByteMarker));
    const tamlo::Text sought(kDoubleByteMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamlo::FindText(text, sought));
    }
    Report(state, SizeArgument(state));
}

void FindDoubleBytePeer(benchmark::State& state)
{
    const std::string text = DoubleByteText(SizeArgument(state), kDoubleByteMarker);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::string_view(text).find(kDoubleByteMarker));
    }
    Report(state, SizeArgument(state));
}

// --- The worst case of a byte-by-byte compare, against memmem ---------------
// 'a' everywhere, sought a quarter as long: 'a's and a final 'b'. Every
// position matches all but the last byte. std::string_view::find is itself
// quadratic here, so the peer is glibc's memmem (two-way, linear).

std::string NearMiss(std::size_t size) { return std::string(size - 1, 'a') + 'b'; }

void FindNearMissOurs(benchmark::State& state)
{
    const tamlo::Text text(std::string(SizeArgument(state), 'a'));
    const tamlo::Text sought(NearMiss(SizeArgument(state) / 4));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamlo::FindText(text, sought));
    }
    Report(state, SizeArgument(state));
}

void FindNearMissPeer(benchmark::State& state)
{
    const std::string text(SizeArgument(state), 'a');
    const std::string sought = NearMiss(SizeArgument(state) / 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(memmem(text.data(), text.size(), sought.data(), sought.size()));
    }
    Report(state, SizeArgument(state));
}

// --- ConcatText of four parts, against reserve and append -------------------

void ConcatOurs(benchmark::State& state)
{
    const tamlo::Text part(std::string(SizeArgument(state) / 4, 'x'));
    for (auto _ : state) {
        tamlo::Text joined = tamlo::ConcatText({part, part, part, part});
        benchmark::DoNotOptimize(joined);
    }
    Report(state, SizeArgument(state));
}

void ConcatPeer(benchmark::State& state)
{
    const std::string part(SizeArgument(state) / 4, 'x');
    for (auto _ : state) {
        std::string joined;
        joined.reserve(4 * part.size());
        joined.append(part).append(part).append(part).append(part);
        benchmark::DoNotOptimize(joined);
    }
    Report(state, SizeArgument(state));
}

void Register(const char* figure, void (*ours)(benchmark::State&), void (*peer)(benchmark::State&))
{
    for (const auto& [side, function] : {std::pair{"/ours", ours}, std::pair{"/peer", peer}}) {
        benchmark::RegisterBenchmark((std::string(figure) + side).c_str(), function)
            ->RangeMultiplier(4)
            ->Range(1, std::int64_t{16} * 1024)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Register("FindTextAscii", FindAsciiOurs, FindAsciiPeer);
    Register("FindTextIgnoreCase", FindIgnoringCaseOurs, FindIgnoringCasePeer);
    Register("FindTextDoubleByte", FindDoubleByteOurs, FindDoubleBytePeer);
    Register("FindTextNearMiss", FindNearMissOurs, FindNearMissPeer);
    Register("ConcatText", ConcatOurs, ConcatPeer);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
