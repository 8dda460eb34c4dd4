// Stands in for the window program beside the console program (copied there
// as tamlo_shorturl.exe by console_starts_window_under_wine.py): it writes
// started.txt (its command line, UTF-8) in its folder, then holds on until
// release.txt appears there (at most a minute), then writes done.txt. So the
// driver sees both that it was started and that the console program did not
// wait for it.
#include <windows.h>

#include <string>

#include "text/utf16.h"
#include "windows/command_line_arguments.h"
#include "windows/window_launch.h"

namespace {

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

bool WriteFileText(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    CloseHandle(file);
    return ok && written == text.size();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::wstring folder = FolderOf(tamlo::OwnProgramPath());
    if (folder.empty() || !WriteFileText(folder + L"started.txt", tamlo::WideToUtf8(GetCommandLineW()))) {
        return 3;
    }
    const std::wstring release = folder + L"release.txt";
    for (int waited = 0; GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
        if (waited >= 60000) {
            return 4;
        }
        Sleep(50);
    }
    return WriteFileText(folder + L"done.txt", "done") ? 0 : 5;
}
