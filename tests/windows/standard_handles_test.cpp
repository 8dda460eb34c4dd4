// A window program that joined a console takes a standard handle only from a
// device that opened: a failed open leaves the handle as it was, never
// INVALID_HANDLE_VALUE in its place.
#include "windows/standard_handles.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

TEST(StandardHandlesTest, AHandleIsTakenOnlyFromADeviceThatOpened)
{
    const HANDLE before = GetStdHandle(STD_INPUT_HANDLE);
    const struct {
        const char* name;
        const wchar_t* device;
        bool opens;
    } cases[] = {
        {"a device that is not there", L"\\\\.\\TamloNoSuchDevice", false},
        {"the null device", L"NUL", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(OpenAsStandardHandle(STD_INPUT_HANDLE, testCase.device, FILE_SHARE_READ | FILE_SHARE_WRITE),
                  testCase.opens);
        const HANDLE now = GetStdHandle(STD_INPUT_HANDLE);
        if (testCase.opens) {
            EXPECT_NE(now, before);
            EXPECT_NE(now, INVALID_HANDLE_VALUE);
            CloseHandle(now);
        } else {
            EXPECT_EQ(now, before);
        }
        SetStdHandle(STD_INPUT_HANDLE, before);
    }
}

}  // namespace
}  // namespace tamlo
