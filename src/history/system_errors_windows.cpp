#include "history/system_errors.h"

#include <io.h>
#include <windows.h>

namespace tamlo {

namespace {

// Not in mingw-w64's headers: the user's disk quota is used up.
constexpr DWORD DiskQuotaExceeded = 1295;

}  // namespace

SystemErrorMeaning MeaningOfSystemError(int systemError)
{
    switch (static_cast<DWORD>(systemError)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case DiskQuotaExceeded: return SystemErrorMeaning::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return SystemErrorMeaning::ReadOnly;
    default: return SystemErrorMeaning::Other;
    }
}

bool IsWritable(const std::filesystem::path& fileOrFolder)
{
    // The read-only attribute; a folder's says nothing about its files,
    // and access rights show up as ERROR_ACCESS_DENIED instead.
    constexpr int WriteAccess = 2;
    return _waccess(fileOrFolder.c_str(), WriteAccess) == 0;
}

}  // namespace tamlo
