#include "history/history_location.h"

#include <cstdlib>

namespace tamlo {

std::optional<std::filesystem::path> DefaultHistoryFile()
{
    // The wide form: a user name outside the ANSI code page must survive.
    const wchar_t* value = _wgetenv(L"LOCALAPPDATA");
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    const std::filesystem::path localAppData(value);
    if (!localAppData.is_absolute()) {
        return std::nullopt;
    }
    return localAppData / ProgramDataFolder / HistoryFileName;
}

const char* HistoryLocationVariable()
{
    return "LOCALAPPDATA";
}

}  // namespace tamlo
