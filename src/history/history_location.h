#pragma once

#include <filesystem>
#include <optional>

namespace tamlo {

inline constexpr const char* ProgramDataFolder = "tamlo_shorturl";
inline constexpr const char* HistoryFileName = "history.sqlite";

// $XDG_DATA_HOME/tamlo_shorturl/history.sqlite, or ~/.local/share/... when
// XDG_DATA_HOME is unset, empty or relative (the base directory rules ignore
// a relative one). Nothing when neither that nor HOME gives an absolute path.
std::optional<std::filesystem::path> DefaultHistoryFile();

}  // namespace tamlo
