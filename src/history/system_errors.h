#pragma once

// What a system error number that SQLite reports (sqlite3_system_errno:
// errno on Linux, GetLastError on Windows) says about the history file, and
// whether a file or folder can be written. Internal to the history library.

#include <filesystem>

namespace tamlo {

enum class SystemErrorMeaning { DiskFull, ReadOnly, Other };

SystemErrorMeaning MeaningOfSystemError(int systemError);

// False for a file or folder that exists but cannot be written.
bool IsWritable(const std::filesystem::path& fileOrFolder);

}  // namespace tamlo
