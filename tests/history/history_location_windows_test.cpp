// Where the history lives on Windows: the user's local application data.
#include "history/history_location.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// Sets (or, for nullptr, unsets) LOCALAPPDATA for the test's lifetime.
class ScopedLocalAppData {
public:
    // Copies the old value, since the pointer _wgetenv returns may not survive the change made
    // just below.
    explicit ScopedLocalAppData(const wchar_t* value)
    {
        if (const wchar_t* old = _wgetenv(L"LOCALAPPDATA")) {
            old_ = old;
        }
        // _wputenv_s with an empty string removes the variable, so a nullptr case runs with
        // LOCALAPPDATA unset.
        _wputenv_s(L"LOCALAPPDATA", value != nullptr ? value : L"");
    }
    // Restores the saved value, or removes the variable when it was absent at construction.
    ~ScopedLocalAppData() { _wputenv_s(L"LOCALAPPDATA", old_ ? old_->c_str() : L""); }
    ScopedLocalAppData(const ScopedLocalAppData&) = delete;
    ScopedLocalAppData& operator=(const ScopedLocalAppData&) = delete;

private:
    // Empty when LOCALAPPDATA was unset at construction.
    std::optional<std::wstring> old_;
};

struct LocationCase {
    const char* name;
    const wchar_t* localAppData;  // nullptr: unset
    const wchar_t* expected;      // nullptr: no location
};

TEST(HistoryLocationTest, LivesInLocalAppData)
{
    // Only a path rooted on a drive, or a network share, is accepted. A relative path, a path
    // rooted on no drive and a drive-relative path all give no location.
    const LocationCase cases[] = {
        {"a drive folder", L"C:\\Users\\me\\AppData\\Local",
         L"C:\\Users\\me\\AppData\\Local\\tamlo_shorturl\\history.sqlite"},
        // A user name outside the ANSI code page survives whole.
        {"a Chinese user name", L"C:\\Users\\张三\\AppData\\Local",
         L"C:\\Users\\张三\\AppData\\Local\\tamlo_shorturl\\history.sqlite"},
        {"a network share", L"\\\\server\\home\\me", L"\\\\server\\home\\me\\tamlo_shorturl\\history.sqlite"},
        {"unset: no location", nullptr, nullptr},
        {"relative: no location", L"AppData\\Local", nullptr},
        {"rooted without a drive: no location", L"\\Users\\me", nullptr},
        {"drive-relative: no location", L"C:AppData", nullptr},
    };
    for (const LocationCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ScopedLocalAppData localAppData(testCase.localAppData);
        const std::optional<std::filesystem::path> file = DefaultHistoryFile();
        if (testCase.expected == nullptr) {
            EXPECT_FALSE(file.has_value());
        } else {
            ASSERT_TRUE(file.has_value());
            // Comparing wide strings checks that characters outside the ANSI code page come
            // through unchanged.
            EXPECT_EQ(file->wstring(), testCase.expected);
        }
    }
}

TEST(HistoryLocationTest, ItsProblemNamesTheVariableToSet)
{
    // This is the variable a user is told to set when the history has no location.
    EXPECT_STREQ(HistoryLocationVariable(), "LOCALAPPDATA");
    EXPECT_EQ(PathToUtf8(std::filesystem::path(L"C:\\Users\\张三")), "C:\\Users\\张三");
}

}  // namespace
}  // namespace tamlo
