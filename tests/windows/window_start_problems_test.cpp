// The shipped window program reads the services folder when it starts
// (%APPDATA%\tamlo_shorturl\services): a service's tab is there, and a
// definition file it could not read is named in a message over the open
// window, once.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "text/utf16.h"
#include "windows/box_text.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An environment variable set for the programs this test starts, as it was
// again when this goes.
class EnvironmentSetting {
public:
    EnvironmentSetting(const wchar_t* name, const std::wstring& value) : name_(name)
    {
        if (const wchar_t* old = _wgetenv(name)) {
            old_ = old;
        }
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentSetting() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

// A top-level window of `process` of that class and caption, visible.
HWND ProcessWindow(DWORD process, const wchar_t* className, const wchar_t* caption)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, className, caption)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && IsWindowVisible(window) != 0) {
            return window;
        }
    }
    return nullptr;
}

HWND WaitForProcessWindow(DWORD process, const wchar_t* className, const wchar_t* caption)
{
    HWND window = nullptr;
    for (auto waited = 0ms; window == nullptr && waited < 20s; waited += 50ms) {
        std::this_thread::sleep_for(50ms);
        window = ProcessWindow(process, className, caption);
    }
    return window;
}

TEST(WindowStartTest, AServicesDefinitionThatCannotBeReadIsNamedOnceOverTheOpenWindow)
{
    const testing::TempFolder appData;
    const testing::TempFolder localAppData;
    const fs::path services = appData.Path() / "tamlo_shorturl" / "services";
    fs::create_directories(services);
    std::ofstream(services / "broken.sxcu") << "not json";
    std::ofstream(services / "kutt.sxcu")
        << R"({"Version":"16.0.0","Name":"我的短链","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:9/api/v2/links","Body":"JSON",)"
           R"("Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}"})";
    const EnvironmentSetting roaming(L"APPDATA", appData.Path().wstring());
    const EnvironmentSetting local(L"LOCALAPPDATA", localAppData.Path().wstring());

    std::wstring commandLine = L"tamlo_shorturl.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_NE(CreateProcessW(TAMLO_WINDOW_PROGRAM, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process),
              0)
        << "error " << GetLastError();
    const HWND window = WaitForProcessWindow(process.dwProcessId, nullptr, L"Tamlo短网址生成器");
    const HWND message = WaitForProcessWindow(process.dwProcessId, L"#32770", L"服务");
    std::wstring text;
    std::wstring lastTab;
    if (message != nullptr) {
        text = WindowText(GetDlgItem(message, 0xFFFF));
        EXPECT_EQ(GetWindow(message, GW_OWNER), window);
        PostMessageW(message, WM_COMMAND, IDOK, 0);
    }
    if (window != nullptr) {
        // Read across processes: the tab control copies the text to the caller.
        const HWND tabs = FindWindowExW(window, nullptr, WC_TABCONTROLW, nullptr);
        EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
        // Once: no second message after the first is closed.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(ProcessWindow(process.dwProcessId, L"#32770", L"服务"), nullptr);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    ASSERT_NE(window, nullptr) << "no window within 20 s";
    ASSERT_NE(message, nullptr) << "no message about the services";
    EXPECT_EQ(text.rfind(L"以下服务定义未能载入：", 0), 0U) << WideToUtf8(text);
    EXPECT_NE(text.find(L"broken.sxcu"), std::wstring::npos) << WideToUtf8(text);
    EXPECT_EQ(text.find(L"kutt.sxcu"), std::wstring::npos) << WideToUtf8(text);
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace tamlo
