/*
 * Splits a command line by the shell's quoting rules into UTF-8 words; CommandLineArguments does
 * so for this process's own line.
 */
#include "windows/command_line_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "text/utf16.h"

namespace tamlo {

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(commandLine, &count);
    // A failed split gives no arguments at all, not even the program's name.
    if (words == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(WideToUtf8(words[i]));
    }
    LocalFree(words);
    return arguments;
}

std::vector<std::string> CommandLineArguments() { return SplitCommandLine(GetCommandLineW()); }

}  // namespace tamlo
