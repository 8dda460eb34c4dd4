// Which program the console program starts when given no arguments: the one
// beside it, its name ending in .exe instead.
#include "windows/window_launch.h"

#include <gtest/gtest.h>

#include <string>

namespace tamlo {
namespace {

struct BesideCase {
    const char* name;
    const wchar_t* program;
    const wchar_t* window;
};

TEST(WindowLaunchTest, TheExeBesideTheProgram)
{
    const BesideCase cases[] = {
        {"installed", L"C:\\Users\\李\\AppData\\Local\\Programs\\tamlo_shorturl\\tamlo_shorturl.com",
         L"C:\\Users\\李\\AppData\\Local\\Programs\\tamlo_shorturl\\tamlo_shorturl.exe"},
        {"the extension in any case", L"C:\\x\\TAMLO_SHORTURL.COM", L"C:\\x\\TAMLO_SHORTURL.exe"},
        {"only the last dot", L"D:\\t.v2.com", L"D:\\t.v2.exe"},
        {"a dot in a folder's name is no extension", L"C:\\a.b\\tamlo_shorturl", L"C:\\a.b\\tamlo_shorturl.exe"},
        {"forward slashes", L"Z:/tmp/a.b/t.com", L"Z:/tmp/a.b/t.exe"},
        {"a name that starts with its dot", L"C:\\dir\\.com", L"C:\\dir\\.com.exe"},
        {"a long path", L"\\\\?\\C:\\very long folder\\t.com", L"\\\\?\\C:\\very long folder\\t.exe"},
        {"already the .exe", L"C:\\x\\t.exe", L"C:\\x\\t.exe"},
    };
    for (const BesideCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(WindowProgramBeside(testCase.program), std::wstring(testCase.window));
    }
}

TEST(WindowLaunchTest, AnExeIsItsOwnWindowProgram)
{
    // This test program is an .exe: the console program's rule must not make
    // it start itself again.
    const std::wstring own = OwnProgramPath();
    ASSERT_GE(own.size(), 4U);
    EXPECT_NE(own.find(L"windows_front_end_tests.exe"), std::wstring::npos);
    EXPECT_TRUE(IsOwnWindowProgram());
}

}  // namespace
}  // namespace tamlo
