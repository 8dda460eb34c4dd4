#pragma once

// Windows test programs run under wine and hand paths to stand-ins on the
// Linux side; these translate through wine's own kernel32 exports. Empty
// when not under wine.

#include <filesystem>
#include <string>

namespace tamlo::testing {

// The Linux path of a Windows one.
std::string UnixPathOf(const std::filesystem::path& windowsPath);
// The Windows path of a Linux one.
std::filesystem::path WindowsPathOf(const std::string& unixPath);

}  // namespace tamlo::testing
