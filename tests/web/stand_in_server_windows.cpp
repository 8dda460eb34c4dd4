#include "stand_in_server.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "wine_paths.h"

namespace tamlo::testing {

namespace {

// Python can take long to start on a loaded machine: the port line may come
// late, so it is awaited up to a generous deadline, and no longer.
constexpr auto StartDeadline = std::chrono::seconds(60);
constexpr auto EndDeadline = std::chrono::seconds(20);
constexpr auto PollInterval = std::chrono::milliseconds(20);

std::wstring Widen(const std::string& utf8)
{
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

// One argument as the Windows command line rules read it back (wine splits
// the command line into the Linux program's argv by those rules).
std::wstring Quoted(const std::wstring& word)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::filesystem::path NewBridgeFolder()
{
    static int made = 0;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tamlo-stand-in-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::filesystem::create_directories(folder, ignored) ? folder : std::filesystem::path();
}

// The first line of a file another process is writing, once it is complete.
std::string AwaitFirstLine(const std::filesystem::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + StartDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (const std::size_t end = text.find('\n'); end != std::string::npos) {
            return text.substr(0, end);
        }
        std::this_thread::sleep_for(PollInterval);
    }
    return {};
}

}  // namespace

StandInServer::StandInServer(const std::vector<std::string>& arguments)
    : StandInServer(STAND_IN_SERVER_SCRIPT, arguments)
{
}

StandInServer::StandInServer(std::string script, const std::vector<std::string>& arguments)
{
    bridgeFolder_ = NewBridgeFolder();
    const std::string unixFolder = UnixPathOf(bridgeFolder_);
    const std::filesystem::path shell = WindowsPathOf("/bin/sh");
    if (bridgeFolder_.empty() || unixFolder.empty() || shell.empty()) {
        return;  // not under wine: no Linux side to start the stand-in on
    }
    std::ofstream(bridgeFolder_ / "running") << "\n";
    std::wstring commandLine = Quoted(L"sh");
    for (const std::string& word :
         std::vector<std::string>{STAND_IN_BRIDGE_SCRIPT, unixFolder, "python3", std::move(script)}) {
        commandLine += L" " + Quoted(Widen(word));
    }
    for (const std::string& word : arguments) {
        commandLine += L" " + Quoted(Widen(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Wine starts a Linux program without a process handle to wait on; the
    // bridge's files say when it has started and ended.
    if (!CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return;
    }
    if (process.hProcess != nullptr) {
        CloseHandle(process.hProcess);
    }
    if (process.hThread != nullptr) {
        CloseHandle(process.hThread);
    }
    std::istringstream printed(AwaitFirstLine(bridgeFolder_ / "output"));
    for (int port = 0; printed >> port;) {
        ports_.push_back(port);
    }
}

StandInServer::~StandInServer()
{
    if (bridgeFolder_.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove(bridgeFolder_ / "running", ignored);
    const auto deadline = std::chrono::steady_clock::now() + EndDeadline;
    // Once the bridge has started (the output file exists), it says when the
    // stand-in has ended.
    while (std::filesystem::exists(bridgeFolder_ / "output", ignored) &&
           !std::filesystem::exists(bridgeFolder_ / "finished", ignored) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(PollInterval);
    }
    std::filesystem::remove_all(bridgeFolder_, ignored);
}

int RunBesideStandIns(const std::string& shellCommand)
{
    const std::filesystem::path folder = NewBridgeFolder();
    const std::string unixFolder = UnixPathOf(folder);
    const std::filesystem::path shell = WindowsPathOf("/bin/sh");
    if (folder.empty() || unixFolder.empty() || shell.empty()) {
        return -1;
    }
    // The status goes to a file of its own, complete once it has its name.
    const std::string script = "(" + shellCommand + "); echo $? >'" + unixFolder + "/status.part' && mv '" +
                               unixFolder + "/status.part' '" + unixFolder + "/status'";
    std::wstring commandLine = Quoted(L"sh") + L" -c " + Quoted(Widen(script));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    const std::string status = AwaitFirstLine(folder / "status");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status.empty() ? -1 : std::stoi(status);
}

std::string StandInPath(const std::filesystem::path& path) { return UnixPathOf(path); }

}  // namespace tamlo::testing
