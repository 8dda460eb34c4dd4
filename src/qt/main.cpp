#include "cli/command_line.h"
#include "qt/window_program.h"

int main(int argc, char** argv)
{
    // Without arguments: the window. With any: the command line, no window.
    return argc > 1 ? tamlo::RunCommandLine(argc, argv) : tamlo::RunProgram(argc, argv);
}
