#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamlo {

inline constexpr const char* ProgramDataFolder = "tamlo_shorturl";
inline constexpr const char* HistoryFileName = "history.sqlite";

// Linux: $XDG_DATA_HOME/tamlo_shorturl/history.sqlite, or ~/.local/share/...
// when XDG_DATA_HOME is unset, empty or relative (the base directory rules
// ignore a relative one). Nothing when neither that nor HOME gives an
// absolute path.
// Windows: %LOCALAPPDATA%\tamlo_shorturl\history.sqlite; nothing when
// LOCALAPPDATA is unset, empty or relative.
std::optional<std::filesystem::path> DefaultHistoryFile();

// The environment variable the user sets when there is no location.
const char* HistoryLocationVariable();

// Where the history is kept, as --help tells the user: the rule above in
// this system's terms, lines ending in "\n".
std::string HistoryLocationHelp();

// The value of the environment variable `name` when it is an absolute path
// (Windows: read as UTF-16, a drive path or a network share).
std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* name);

// A path as UTF-8 text, on every system (Windows keeps paths as UTF-16).
std::string PathToUtf8(const std::filesystem::path& path);
// And back: a path given as UTF-8 (a command-line argument).
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace tamlo
