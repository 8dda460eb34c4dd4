#include "windows/window_launch.h"

#include "text/user_texts.h"
#include "text/utf16.h"
#include "windows/command_line_arguments.h"

#include <windows.h>

#include <vector>

namespace tamlo {

namespace {

// Windows' own words for an error code, without the line end it adds.
std::string SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length == 0 ? std::wstring() : std::wstring(text, length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    if (message.empty()) {
        message = L"error " + std::to_wstring(code);
    }
    return WideToUtf8(message.c_str());
}

bool SamePath(std::wstring_view first, std::wstring_view second)
{
    // File names on Windows are compared without regard to case.
    return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring WindowProgramBeside(std::wstring_view programPath)
{
    const std::size_t folderEnd = programPath.find_last_of(L"\\/");
    const std::size_t nameStart = folderEnd == std::wstring_view::npos ? 0 : folderEnd + 1;
    const std::size_t dot = programPath.rfind(L'.');
    // A dot before the name belongs to a folder; one that starts the name is
    // no extension.
    const bool hasExtension = dot != std::wstring_view::npos && dot > nameStart;
    std::wstring beside(programPath.substr(0, hasExtension ? dot : programPath.size()));
    return beside + L".exe";
}

std::wstring OwnProgramPath()
{
    // The path may be longer than MAX_PATH: grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool IsOwnWindowProgram()
{
    const std::wstring own = OwnProgramPath();
    return !own.empty() && SamePath(own, WindowProgramBeside(own));
}

std::string StartWindowProgram()
{
    const std::wstring own = OwnProgramPath();
    if (own.empty()) {
        return FillIn(UserText::LaunchNoOwnPath, {SystemMessage(GetLastError())});
    }
    const std::wstring window = WindowProgramBeside(own);
    // The window's own argv[0]: its path, quoted (it may hold spaces).
    // CreateProcessW may write into the command line, so it is a copy.
    std::wstring commandLine = L"\"" + window + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(window.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        // Read before the conversion below can set another.
        const DWORD error = GetLastError();
        return FillIn(UserText::LaunchCannotStart, {WideToUtf8(window), SystemMessage(error)});
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

}  // namespace tamlo
