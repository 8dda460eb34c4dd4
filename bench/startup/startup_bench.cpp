// Start-up of the program beside a minimal Qt window with the same controls:
// each iteration starts the probe as a fresh process, which ends itself once
// its window is shown and painted and prints its peak resident memory
// (quit_once_shown.cpp). The time is from spawn to exit; CpuMs is the user and
// system time the process used, which a busy machine disturbs less; PeakMiB
// is its VmHWM. StartUpOffscreen runs on Qt's offscreen platform; StartUpX11
// on the display in DISPLAY, when there is one (scripts/bench.sh provides
// one through Xvfb).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

std::vector<std::string> ChildEnvironment(const char* platform)
{
    std::vector<std::string> environment{std::string("QT_QPA_PLATFORM=") + platform};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("QT_QPA_PLATFORM=", 0) != 0) {
            environment.emplace_back(*variable);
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

double PeakMiBFrom(const std::string& report)
{
    const std::size_t at = report.find("VmHWM:");
    return at == std::string::npos ? 0 : std::strtod(report.c_str() + at + 6, nullptr) / 1024.0;  // in kB
}

double Milliseconds(const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3; }

Run StartAndWait(const char* program, const char* platform)
{
    std::vector<std::string> environment = ChildEnvironment(platform);
    std::vector<char*> envp;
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
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.peakMiB = PeakMiBFrom(printed);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.peakMiB > 0;
    return run;
}

void StartUp(benchmark::State& state, const char* program, const char* platform)
{
    double cpuMs = 0;
    double peakMiB = 0;
    for (auto _ : state) {
        const Run run = StartAndWait(program, platform);
        if (!run.ok) {
            state.SkipWithError((std::string(program) + " did not start, show its window and end cleanly").c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        cpuMs += run.cpuMs;
        peakMiB += run.peakMiB;
    }
    state.counters["CpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["PeakMiB"] = benchmark::Counter(peakMiB, benchmark::Counter::kAvgIterations);
}

void Register(const std::string& figure, const char* platform)
{
    for (const auto& [side, program] : {std::pair{"/ours", TAMLO_STARTUP_PROGRAM}, std::pair{"/peer", TAMLO_STARTUP_PEER}}) {
        benchmark::RegisterBenchmark((figure + side).c_str(), StartUp, program, platform)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv)
{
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
    return 0;
}
