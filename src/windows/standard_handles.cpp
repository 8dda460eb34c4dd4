/*
 * Opens a console device and installs it as a standard handle, closing it again if SetStdHandle
 * refuses it so that nothing leaks.
 */
#include "windows/standard_handles.h"

namespace tamlo {

bool OpenAsStandardHandle(DWORD which, const wchar_t* device, DWORD share)
{
    const HANDLE handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    if (SetStdHandle(which, handle) == 0) {
        CloseHandle(handle);
        return false;
    }
    return true;
}

}  // namespace tamlo
