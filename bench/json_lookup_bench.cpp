// One reply lookup as the service routines make it (Load, then GetMember of
// "tinyurl") on replies of 200 B, 64 KiB and 4 MiB, beside the same lookup
// through nlohmann::json: the script engine's cost should grow with the
// reply as a parser's does, by a steady factor.
//
// Also the converter on characters code page 936 lacks, beside the same
// number of characters it has: the two should cost about the same.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

#include "json/json_document.h"
#include "text/code_page.h"

namespace {

constexpr const char* kShortUrl = "http://dwz.cn/abc";

// A reply of exactly `size` bytes: the member asked for, then padding of
// short strings and numbers, as a chatty service might send.
std::string ReplyOfSize(std::size_t size)
{
    std::string reply = std::string("{\"status\":0,\"tinyurl\":\"") + kShortUrl + "\",\"pad\":[";
    const std::string item = "\"item \xD6\xD0\xCE\xC4\",12345,";
    const std::string tail = "0],\"z\":\"\"}";
    while (reply.size() + item.size() + tail.size() <= size) {
        reply += item;
    }
    reply += tail;
    reply.insert(reply.size() - 2, size - reply.size(), 'z');  // pad "z" to the exact size
    return reply;
}

void Ours(benchmark::State& state)
{
    const tamlo::Text reply(ReplyOfSize(static_cast<std::size_t>(state.range(0))));
    tamlo::JsonDocument doc;
    for (auto _ : state) {
        doc.Load(reply);
        tamlo::Text url = doc.GetMember(tamlo::Text("tinyurl"));
        if (url != tamlo::Text(kShortUrl)) {
            state.SkipWithError("wrong answer");
            break;
        }
        benchmark::DoNotOptimize(url);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Peer(benchmark::State& state)
{
    // nlohmann reads UTF-8: the reply as the service would send it.
    const std::string reply = *tamlo::StrictGbkToUtf8(ReplyOfSize(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const nlohmann::json parsed = nlohmann::json::parse(reply);
        std::string url = parsed.at("tinyurl").get<std::string>();
        if (url != kShortUrl) {
            state.SkipWithError("wrong answer");
            break;
        }
        benchmark::DoNotOptimize(url);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// `count` characters in UTF-8, each three bytes long: ones code page 936
// lacks (U+2600 onward) or ones it has (U+4E00 onward).
std::string ThreeByteCharacters(std::size_t count, char32_t first, char32_t span)
{
    std::string utf8;
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t c = first + static_cast<char32_t>(i % span);
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return utf8;
}

void ConvertCharacters(benchmark::State& state, char32_t first, char32_t span)
{
    const tamlo::Text utf8(ThreeByteCharacters(static_cast<std::size_t>(state.range(0)), first, span));
    for (auto _ : state) {
        tamlo::Text gbk = tamlo::Utf8ToGbk(utf8);
        benchmark::DoNotOptimize(gbk);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    for (const long bytes : {200L, 64L << 10, 4L << 20}) {
        benchmark::RegisterBenchmark("JsonLookup/ours", Ours)->Arg(bytes)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("JsonLookup/peer", Peer)->Arg(bytes)->Unit(benchmark::kMillisecond);
    }
    // U+2600-U+26FF (symbols): code page 936 has almost none of them
    // (about 5 of the 256 cost the same as any character).
    benchmark::RegisterBenchmark("Utf8ToGbkLackingCharacters/ours",
                                 [](benchmark::State& state) { ConvertCharacters(state, 0x2600, 0x100); })
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond);
    // U+4E00-U+4FFF (common ideographs): all in the code page.
    benchmark::RegisterBenchmark("Utf8ToGbkLackingCharacters/peer",
                                 [](benchmark::State& state) { ConvertCharacters(state, 0x4E00, 0x200); })
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
