// What recording costs: the history opens the file, checks its version,
// inserts and commits (synchronous FULL) and closes it again for every short
// address. The peer inserts the same rows through one connection kept open,
// each row its own committed transaction as well: the difference is the price
// of opening per call, which lets a passing lock or full disk not stick.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "history/history_store.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder()
{
    std::string pattern = "/tmp/tamlo_bench_XXXXXX";
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

tamlo::HistoryEntry EntryNumber(std::int64_t i)
{
    return {i, "baidu", "http://example.com/some/long/page?id=" + std::to_string(i),
            "http://dwz.cn/" + std::to_string(i)};
}

void Ours(benchmark::State& state)
{
    const fs::path folder = FreshFolder();
    const tamlo::HistoryStore store(folder / "history.sqlite");
    std::int64_t i = 0;
    for (auto _ : state) {
        for (std::int64_t n = 0; n < state.range(0); ++n) {
            if (store.Record(EntryNumber(i++))) {
                state.SkipWithError("recording failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::remove_all(folder);
}

void Peer(benchmark::State& state)
{
    const fs::path folder = FreshFolder();
    sqlite3* db = nullptr;
    sqlite3_open((folder / "history.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, tamlo::HistorySchemaSteps()[0], nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO shortening (made_at, service, long_url, short_url) VALUES (?1, ?2, ?3, ?4)", -1,
                       &insert, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        for (std::int64_t n = 0; n < state.range(0); ++n) {
            const tamlo::HistoryEntry entry = EntryNumber(i++);
            sqlite3_bind_int64(insert, 1, entry.madeAtMs);
            sqlite3_bind_text(insert, 2, entry.service.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, entry.longUrl.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, entry.shortUrl.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError("insert failed");
            }
            sqlite3_reset(insert);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    sqlite3_finalize(insert);
    sqlite3_close(db);
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("HistoryRecord/ours", Ours)->Arg(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HistoryRecord/peer", Peer)->Arg(50)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
