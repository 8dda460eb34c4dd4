#include "history/system_errors.h"

#include <unistd.h>

#include <cerrno>

namespace tamlo {

SystemErrorMeaning MeaningOfSystemError(int systemError)
{
    // EFBIG: the file may grow no further (a size limit), as good as full.
    if (systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG) {
        return SystemErrorMeaning::DiskFull;
    }
    if (systemError == EROFS || systemError == EACCES) {
        return SystemErrorMeaning::ReadOnly;
    }
    return SystemErrorMeaning::Other;
}

bool IsWritable(const std::filesystem::path& fileOrFolder) { return ::access(fileOrFolder.c_str(), W_OK) == 0; }

}  // namespace tamlo
