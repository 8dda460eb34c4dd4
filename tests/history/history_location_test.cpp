// Where the history lives: the base directory rules for user data.
#include "history/history_location.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// Sets (or, for nullptr, unsets) a variable for the test's lifetime.
class ScopedVariable {
public:
    // Copies the old value before setenv, since the pointer getenv returns may not survive a later
    // change to the environment.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back the saved value, or unsets the variable if it had none at construction.
    ~ScopedVariable()
    {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is forbidden, because two copies would each restore the variable when destroyed.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    // Empty when the variable was unset at construction.
    std::optional<std::string> old_;
};

struct LocationCase {
    const char* name;
    const char* dataHome;  // nullptr: unset
    const char* home;
    const char* expected;  // nullptr: no location
};

TEST(HistoryLocationTest, FollowsXdgDataHomeThenHome)
{
    // XDG_DATA_HOME counts only when it is set to an absolute path; otherwise HOME/.local/share is
    // used. HOME itself must also be absolute, or there is no location at all.
    const LocationCase cases[] = {
        {"XDG_DATA_HOME wins", "/data/me", "/home/me", "/data/me/tamlo_shorturl/history.sqlite"},
        {"unset: HOME's .local/share", nullptr, "/home/me", "/home/me/.local/share/tamlo_shorturl/history.sqlite"},
        {"empty counts as unset", "", "/home/me", "/home/me/.local/share/tamlo_shorturl/history.sqlite"},
        {"relative is ignored", "data", "/home/me", "/home/me/.local/share/tamlo_shorturl/history.sqlite"},
        {"neither: no location", nullptr, nullptr, nullptr},
        {"relative HOME: no location", nullptr, "home/me", nullptr},
    };
    for (const LocationCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both guards end with the iteration, in reverse order, so every case starts from the
        // variables as they were before the test.
        ScopedVariable dataHome("XDG_DATA_HOME", testCase.dataHome);
        ScopedVariable home("HOME", testCase.home);
        const std::optional<std::filesystem::path> file = DefaultHistoryFile();
        if (testCase.expected == nullptr) {
            EXPECT_FALSE(file.has_value());
        } else {
            ASSERT_TRUE(file.has_value());
            EXPECT_EQ(file->string(), testCase.expected);
        }
    }
}

}  // namespace
}  // namespace tamlo
