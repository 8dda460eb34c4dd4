// The shipped window program as a user starts it: without arguments its
// window opens, centred, and the program ends when the window is closed;
// with arguments it is the command line and prints to the handles it was
// given.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

using namespace std::chrono_literals;

// The window program to start: the one this build made, or the one named by
// TAMLO_WINDOW_PROGRAM_UNDER_TEST (the installer's check runs the installed one).
const wchar_t* WindowProgram()
{
    // An empty value counts as unset, so the build's own window program is used.
    const wchar_t* named = _wgetenv(L"TAMLO_WINDOW_PROGRAM_UNDER_TEST");
    return named != nullptr && *named != L'\0' ? named : TAMLO_WINDOW_PROGRAM;
}

// Owns one started process of the window program and both of its handles for the test's scope.
struct StartedProgram {
    PROCESS_INFORMATION process{};
    bool started = false;

    // The command line is taken by value because CreateProcessW may write into its buffer. With
    // `output`, standard output and error both go there, input is this process's own, and handles
    // are inherited only then.
    explicit StartedProgram(std::wstring commandLine, HANDLE output = nullptr)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (output != nullptr) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = output;
            startup.hStdError = output;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        }
        // The program is named separately, so the command line's first word is only what the
        // program sees as its own name.
        started = CreateProcessW(WindowProgram(), commandLine.data(), nullptr, nullptr, output != nullptr, 0, nullptr,
                                 nullptr, &startup, &process) != 0;
    }
    // A program still running when the test ends is killed with exit code 99, so a failed test
    // leaves none behind.
    ~StartedProgram()
    {
        if (started) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 99);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Meaningful only after the process has ended; callers wait for it first.
    DWORD ExitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
};

// Walks every top-level window with the program's caption, of any class, and returns the first one
// owned by that process, so another copy of the program cannot be mistaken for it.
HWND WindowOfProcess(DWORD processId)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, L"Tamlo短网址生成器")) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) {
            return window;
        }
    }
    return nullptr;
}

TEST(WindowProgramTest, WithoutArgumentsItOpensItsWindowAndEndsWhenTheWindowCloses)
{
    StartedProgram program(L"tamlo_shorturl.exe");
    ASSERT_TRUE(program.started) << "error " << GetLastError();
    HWND window = nullptr;
    for (auto waited = 0ms; window == nullptr && waited < 20s; waited += 50ms) {
        std::this_thread::sleep_for(50ms);
        window = WindowOfProcess(program.process.dwProcessId);
    }
    ASSERT_NE(window, nullptr) << "no window within 20 s";
    for (auto waited = 0ms; IsWindowVisible(window) == 0 && waited < 5s; waited += 20ms) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(IsWindowVisible(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 368);
    EXPECT_EQ(client.bottom, 160);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Centred means left = (screen width − frame width) / 2 in integer division: a 1920-pixel
    // screen and a 400-pixel frame give 760.
    EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2);
    EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2);

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.process.hProcess, 5000), WAIT_OBJECT_0) << "still running 5 s after closing";
    EXPECT_EQ(program.ExitCode(), 0U);
}

TEST(WindowProgramTest, WithArgumentsItIsTheCommandLine)
{
    // Both pipe ends are made inheritable, then the read end is made not so, so only the write end
    // passes to the child.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_NE(CreatePipe(&readEnd, &writeEnd, &inherited, 0), 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string output;
    {
        StartedProgram program(L"tamlo_shorturl.exe --version", writeEnd);
        // This process's copy of the write end is closed right after the start; once the child
        // exits, no write end is left and ReadFile fails, ending the loop. Kept open, the loop
        // would block.
        CloseHandle(writeEnd);
        ASSERT_TRUE(program.started) << "error " << GetLastError();
        char buffer[256];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
            output.append(buffer, read);
        }
        // Waits only after all output was read, so the child never blocks on a full pipe.
        ASSERT_EQ(WaitForSingleObject(program.process.hProcess, 10000), WAIT_OBJECT_0);
        EXPECT_EQ(program.ExitCode(), 0U);
    }
    CloseHandle(readEnd);
    // The whole output must be the name, the version and one newline.
    EXPECT_EQ(output, "tamlo_shorturl " TAMLO_VERSION_TEXT "\n");
}

}  // namespace
}  // namespace tamlo
