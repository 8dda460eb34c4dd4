#pragma once

// The program's icon (the resource DEFAULT_ICON) at the system's large and
// small icon sizes, loaded at the first call and then shared by every window
// of the run: the handles live as long as the process.

#include <windows.h>

namespace tamlo {

HICON ProgramIcon();
HICON SmallProgramIcon();

}  // namespace tamlo
