// Start-up of the program beside a minimal Qt window with the same controls:
// each iteration starts the probe as a fresh process, which ends itself once
// its window is shown and painted and prints the moment of that paint and its
// peak resident memory (quit_once_shown.cpp). The time is from spawn to the
// first paint; ExitMs is from spawn to exit; CpuMs is the user and system
// time the process used, which a busy machine disturbs less; PeakMiB is its
// VmHWM. StartUpOffscreen runs on Qt's offscreen platform; StartUpX11 on the
// display in DISPLAY, when there is one (scripts/bench.sh provides one
// through Xvfb). The ...WithHistory figures open the history dialog once
// through the result box's menu, on a history of HistoryEntries records, and
// end when it is painted; their peer is the same minimal window, which has
// no history: the figure says what a first look at the history adds.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "history/history_location.h"
#include "history/history_store.h"

extern char** environ;

namespace {

constexpr int HistoryEntries = 200;

// A data folder of its own, with a history to show.
std::string g_dataHome;

struct Run {
    bool ok = false;
    double seconds = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    double exitMs = 0;
};

std::vector<std::string> ChildEnvironment(const char* platform, bool openHistory)
{
    std::vector<std::string> environment{std::string("QT_QPA_PLATFORM=") + platform, "XDG_DATA_HOME=" + g_dataHome};
    if (openHistory) {
        environment.emplace_back("TAMLO_PROBE_OPEN_HISTORY=1");
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text(*variable);
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0 &&
            text.rfind("TAMLO_PROBE_OPEN_HISTORY=", 0) != 0) {
            environment.push_back(text);
        }
    }
    return environment;
}

std::string ReadAll(int descriptor)
{
    std::string out;
    char buffer[256];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

double Field(const std::string& report, const char* name)
{
    const std::size_t at = report.find(name);
    return at == std::string::npos ? 0 : std::strtod(report.c_str() + at + std::string(name).size(), nullptr);
}

double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

Run StartAndWait(const char* program, const char* platform, bool openHistory)
{
    std::vector<std::string> environment = ChildEnvironment(platform, openHistory);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string name(program);
    char* argv[] = {name.data(), nullptr};

    Run run;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return run;
    }
    // The report comes through the pipe; Qt's notes on stderr are not wanted.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto begin = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    const std::string printed = spawned == 0 ? ReadAll(report[0]) : std::string();
    close(report[0]);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.exitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // Both clocks are CLOCK_MONOTONIC.
    const double paintedNs = Field(printed, "PaintedAtNs:");
    run.seconds = (paintedNs - static_cast<double>(begin.time_since_epoch().count())) / 1e9;
    run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.peakMiB = Field(printed, "VmHWM:") / 1024.0;  // in kB
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.peakMiB > 0 && paintedNs > 0 && run.seconds > 0;
    return run;
}

void StartUp(benchmark::State& state, const char* program, const char* platform, bool openHistory)
{
    double cpuMs = 0;
    double peakMiB = 0;
    double exitMs = 0;
    for (auto _ : state) {
        const Run run = StartAndWait(program, platform, openHistory);
        if (!run.ok) {
            state.SkipWithError((std::string(program) + " did not start, show its window and end cleanly").c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        cpuMs += run.cpuMs;
        peakMiB += run.peakMiB;
        exitMs += run.exitMs;
    }
    state.counters["CpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["PeakMiB"] = benchmark::Counter(peakMiB, benchmark::Counter::kAvgIterations);
    state.counters["ExitMs"] = benchmark::Counter(exitMs, benchmark::Counter::kAvgIterations);
}

void Register(const std::string& figure, const char* platform)
{
    for (const bool openHistory : {false, true}) {
        const std::string name = figure + (openHistory ? "WithHistory" : "");
        // The peer opens no history: it has none.
        for (const auto& [side, program, opens] : {std::tuple{"/ours", TAMLO_STARTUP_PROGRAM, openHistory},
                                                   std::tuple{"/peer", TAMLO_STARTUP_PEER, false}}) {
            benchmark::RegisterBenchmark((name + side).c_str(), StartUp, program, platform, opens)
                ->UseManualTime()
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// A history of HistoryEntries records in a fresh data folder; false when it
// cannot be written.
bool MakeHistory()
{
    char folder[] = "/tmp/tamlo-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return false;
    }
    g_dataHome = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    const tamlo::HistoryStore store(tamlo::DefaultHistoryFile());
    for (int i = 0; i < HistoryEntries; ++i) {
        const std::string n = std::to_string(i);
        if (store.Record(
                {tamlo::NowMilliseconds(), "baidu", "http://example.com/a/long/address/" + n, "http://dwz.cn/" + n})) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!MakeHistory()) {
        std::fputs("bench_startup: cannot write the history to show\n", stderr);
        return 1;
    }
    Register("StartUpOffscreen", "offscreen");
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        Register("StartUpX11", "xcb");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(g_dataHome, ignored);
    return 0;
}
