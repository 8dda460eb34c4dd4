#pragma once

// The standard handles of a window program that has joined a console.

#include <windows.h>

namespace tamlo {

// Opens `device` (CONOUT$, CONIN$) as the standard handle `which`, read and
// write, shared as `share` says. False, with the handle left as it was, when
// the device cannot be opened or taken.
bool OpenAsStandardHandle(DWORD which, const wchar_t* device, DWORD share);

}  // namespace tamlo
