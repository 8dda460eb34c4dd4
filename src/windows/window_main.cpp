// tamlo_shorturl.exe: the window program (GUI subsystem, so no console window
// flashes up). Without arguments it opens the window; with any it runs the
// command line in the console it was started from (see window_program.h).
#include <windows.h>

#include "windows/command_line_arguments.h"
#include "windows/window_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return tamlo::CommandLineArguments().size() > 1 ? tamlo::RunCommandLineFromWindowProgram()
                                                    : tamlo::RunWindowProgram();
}
