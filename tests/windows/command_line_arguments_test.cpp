// The Windows program's arguments: Windows' own splitting of the command
// line, each word as UTF-8, every character kept (the ANSI argv would turn
// each Chinese one into '?').
#include "windows/command_line_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamlo {
namespace {

// One command line and the words it must split into, each in UTF-8.
struct ArgumentsCase {
    const char* name;
    const wchar_t* commandLine;
    std::vector<std::string> expected;
};

TEST(CommandLineArgumentsTest, EachWordAsUtf8)
{
    // The cases run in order, and SCOPED_TRACE names the case that fails.
    const ArgumentsCase cases[] = {
        {"Chinese, '&' and '#' in quotes",
         L"tamlo_shorturl.exe --service baidu \"http://例子.cn/?a=1&b=2#x\"",
         {"tamlo_shorturl.exe", "--service", "baidu", "http://例子.cn/?a=1&b=2#x"}},
        {"'+' and '%' need no quotes",
         L"t.exe -s tamlo http://e.cn/?q=a+b&r=100%25",
         {"t.exe", "-s", "tamlo", "http://e.cn/?q=a+b&r=100%25"}},
        {"outside the BMP: a surrogate pair", L"t.exe http://e.cn/😀", {"t.exe", "http://e.cn/😀"}},
        {"a quote inside a word", L"t.exe \"a \\\"b\\\" c\"", {"t.exe", "a \"b\" c"}},
        {"backslashes before a quote halve", L"t.exe \"C:\\dir\\\\\" x", {"t.exe", "C:\\dir\\", "x"}},
        {"an empty word", L"t.exe -s tamlo \"\"", {"t.exe", "-s", "tamlo", ""}},
        {"the program's path with a space",
         L"\"C:\\Program Files\\t.exe\" --history 例子",
         {"C:\\Program Files\\t.exe", "--history", "例子"}},
    };
    for (const ArgumentsCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(SplitCommandLine(testCase.commandLine), testCase.expected);
    }
}

TEST(CommandLineArgumentsTest, TheProgramsOwnComeFirst)
{
    // Read from this test process's own command line.
    const std::vector<std::string> own = CommandLineArguments();
    ASSERT_FALSE(own.empty());
    // The first word is the path of the test program, so it contains the program's name.
    EXPECT_NE(own.front().find("windows_front_end_tests"), std::string::npos) << own.front();
}

}  // namespace
}  // namespace tamlo
