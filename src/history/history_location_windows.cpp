#include "history/history_location.h"

#include <cstdlib>
#include <string_view>

namespace tamlo {

namespace {

// A drive path (C:\...) or a network share (\\server\...); either
// slash will do.
bool IsAbsoluteWindowsPath(std::wstring_view path)
{
    const auto isSlash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 3 && path[1] == L':' && isSlash(path[2])) {
        return true;
    }
    return path.size() >= 3 && isSlash(path[0]) && isSlash(path[1]) && !isSlash(path[2]);
}

}  // namespace

std::optional<std::filesystem::path> DefaultHistoryFile()
{
    // The wide form: a user name outside the ANSI code page must survive.
    const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    if (!IsAbsoluteWindowsPath(value)) {
        return std::nullopt;
    }
    return std::filesystem::path(value) / ProgramDataFolder / HistoryFileName;
}

const char* HistoryLocationVariable() { return "LOCALAPPDATA"; }

std::string HistoryLocationHelp()
{
    return std::string("历史记录保存在 %LOCALAPPDATA%\\") + ProgramDataFolder + "\\" + HistoryFileName + "。\n";
}

}  // namespace tamlo
