/*
 * Finds the Linux history file from XDG_DATA_HOME or HOME, taking only non-empty absolute values,
 * and describes that rule for --help.
 */
#include "history/history_location.h"

#include <cstdlib>

namespace tamlo {

std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> DefaultHistoryFile()
{
    // An empty or relative XDG_DATA_HOME falls back to HOME just as an unset one does; for
    // example, HOME=/home/u gives /home/u/.local/share/tamlo_shorturl/history.sqlite.
    std::optional<std::filesystem::path> dataHome = AbsolutePathFromEnvironment("XDG_DATA_HOME");
    if (!dataHome) {
        const std::optional<std::filesystem::path> home = AbsolutePathFromEnvironment("HOME");
        if (!home) {
            return std::nullopt;
        }
        dataHome = *home / ".local" / "share";
    }
    return *dataHome / ProgramDataFolder / HistoryFileName;
}

// HOME is the variable to name, since it alone is enough when XDG_DATA_HOME is absent.
const char* HistoryLocationVariable() { return "HOME"; }

std::string HistoryLocationHelp()
{
    const std::string file = std::string(ProgramDataFolder) + "/" + HistoryFileName;
    return "历史记录保存在 $XDG_DATA_HOME/" + file + "\n（未设置 XDG_DATA_HOME 时为 ~/.local/share/" + file + "）。\n";
}

}  // namespace tamlo
