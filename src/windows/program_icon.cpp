/*
 * Loads the program's icon resource at the size two system metrics give; each getter keeps its
 * first result in a local static, so loading happens once and a failed load stays null for the
 * run.
 */
#include "windows/program_icon.h"

namespace tamlo {

namespace {

HICON LoadProgramIcon(int widthMetric, int heightMetric)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"DEFAULT_ICON", IMAGE_ICON,
                                         GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), 0));
}

}  // namespace

HICON ProgramIcon()
{
    static const HICON icon = LoadProgramIcon(SM_CXICON, SM_CYICON);
    return icon;
}

HICON SmallProgramIcon()
{
    static const HICON icon = LoadProgramIcon(SM_CXSMICON, SM_CYSMICON);
    return icon;
}

}  // namespace tamlo
