#include "windows/command_line_arguments.h"

#include <windows.h>

#include <shellapi.h>

namespace tamlo {

std::string Utf16ToUtf8(const wchar_t* wide)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

std::vector<std::string> SplitCommandLine(const wchar_t* commandLine)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(commandLine, &count);
    if (words == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf16ToUtf8(words[i]));
    }
    LocalFree(words);
    return arguments;
}

std::vector<std::string> CommandLineArguments() { return SplitCommandLine(GetCommandLineW()); }

}  // namespace tamlo
