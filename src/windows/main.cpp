// tamlo_shorturl.com: the command line of the Windows program, a console
// program beside the window program tamlo_shorturl.exe, so that cmd and
// PowerShell wait for it and it prints there (they find the .com first when
// "tamlo_shorturl" is typed). Without arguments it says how it is used.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "windows/command_line_arguments.h"

int main()
{
    // As on Linux, the command line installs no pump (it has no window) and
    // ends on a failed allocation with its own message and exit code -1.
    std::vector<std::string> arguments = tamlo::CommandLineArguments();
    if (arguments.size() <= 1) {
        arguments = {arguments.empty() ? std::string("tamlo_shorturl") : arguments.front(), "--help"};
    }
    return tamlo::RunCommandLine(arguments);
}
