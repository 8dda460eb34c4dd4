// tamlo_shorturl.com: the console program. Typed in cmd or PowerShell,
// `tamlo_shorturl ARGS` finds it before the window program tamlo_shorturl.exe
// (PATHEXT lists .COM first), so the console waits for it and shows what it
// prints. Without arguments it opens the window instead.
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_text.h"
#include "windows/command_line_arguments.h"
#include "windows/window_launch.h"

int main()
{
    // As on Linux, the command line installs no pump (it has no window) and
    // ends on a failed allocation with its own message and exit code -1.
    std::vector<std::string> arguments = tamlo::CommandLineArguments();
    if (arguments.size() > 1) {
        return tamlo::RunCommandLine(arguments);
    }
    // A build of this program named .exe would only start itself again:
    // it says how it is used instead.
    if (tamlo::IsOwnWindowProgram()) {
        return tamlo::RunCommandLine({arguments.empty() ? std::string("tamlo_shorturl") : arguments.front(), "--help"});
    }
    const std::string problem = tamlo::StartWindowProgram();
    if (!problem.empty()) {
        tamlo::WriteText(stderr, "tamlo_shorturl: " + problem + "\n");
        return 1;
    }
    return 0;
}
