#include "history/history_location.h"

#include <cstdlib>
#include <string>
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

std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* name)
{
    // The wide form: a user name outside the ANSI code page must survive.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (value == nullptr || *value == L'\0' || !IsAbsoluteWindowsPath(value)) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> DefaultHistoryFile()
{
    const std::optional<std::filesystem::path> folder = AbsolutePathFromEnvironment("LOCALAPPDATA");
    if (!folder) {
        return std::nullopt;
    }
    return *folder / ProgramDataFolder / HistoryFileName;
}

const char* HistoryLocationVariable() { return "LOCALAPPDATA"; }

std::string HistoryLocationHelp()
{
    return std::string("历史记录保存在 %LOCALAPPDATA%\\") + ProgramDataFolder + "\\" + HistoryFileName + "。\n";
}

}  // namespace tamlo
