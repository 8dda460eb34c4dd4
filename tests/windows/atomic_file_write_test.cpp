// A file written whole or not at all: whichever step fails, the folder ends
// with the target as it was and no temporary beside it; on success it holds
// exactly the new target.
#include "windows/atomic_file_write.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Entries(const fs::path& folder)
{
    // Only names are kept, sorted, so two listings compare equal whatever order the directory
    // returns them in.
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What stands at the target path before the write. FileHeldOpen is a file opened by a handle kept
// open during the write.
enum class Before { Nothing, File, Folder, FileHeldOpen };

TEST(AtomicFileWriteTest, TheTargetIsReplacedOnlyBySuccessAndNoTemporaryStays)
{
    const struct {
        const char* name;
        Before before;
        // The writer always writes "new" into the temporary; returning false models a write that
        // failed part-way.
        bool writeSucceeds;  // the writer writes "new" either way
        bool written;
        std::optional<std::string> after;  // the target's content; nothing: no file
    } cases[] = {
        {"a new file", Before::Nothing, true, true, "new"},
        {"a file there already", Before::File, true, true, "new"},
        {"a write that fails part-way", Before::Nothing, false, false, std::nullopt},
        {"a write that fails part-way over a file", Before::File, false, false, "old"},
        {"a file another program holds open", Before::FileHeldOpen, true, false, "old"},
        {"a folder where the file would go", Before::Folder, true, false, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const testing::TempFolder folder;
        const fs::path target = folder.Path() / "picture.png";
        if (testCase.before == Before::File || testCase.before == Before::FileHeldOpen) {
            std::ofstream(target, std::ios::binary) << "old";
        } else if (testCase.before == Before::Folder) {
            fs::create_directory(target);
        }
        // The target is opened with read sharing only, so while the handle lives the file can be
        // neither replaced nor deleted.
        const HANDLE holder =
            testCase.before == Before::FileHeldOpen
                ? CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                : INVALID_HANDLE_VALUE;

        std::vector<fs::path> temporaries;
        // The writer is handed the temporary path, not the target, and its return value decides
        // whether the temporary replaces the target.
        const bool written = WriteFileAtomically(target, [&](const fs::path& temporary) {
            temporaries.push_back(temporary);
            std::ofstream(temporary, std::ios::binary) << "new";
            return testCase.writeSucceeds;
        });
        // Closed only after the call, so the holder is present throughout the replacement.
        if (holder != INVALID_HANDLE_VALUE) {
            CloseHandle(holder);
        }

        EXPECT_EQ(written, testCase.written);
        // The writer runs exactly once in every case, even with a folder where the file would go.
        ASSERT_EQ(temporaries.size(), 1U);
        EXPECT_EQ(temporaries[0].parent_path(), folder.Path()) << "not beside the target";
        EXPECT_NE(temporaries[0], target);
        // The target alone, or nothing at all.
        const bool targetStays = testCase.after.has_value() || testCase.before == Before::Folder;
        EXPECT_EQ(Entries(folder.Path()), targetStays ? std::vector<fs::path>{"picture.png"} : std::vector<fs::path>{});
        if (testCase.after) {
            EXPECT_EQ(Content(target), *testCase.after);
        }
        if (testCase.before == Before::Folder) {
            EXPECT_TRUE(fs::is_directory(target));
        }
    }
}

TEST(AtomicFileWriteTest, AFolderThatIsNotThereGetsNothingWritten)
{
    const testing::TempFolder folder;
    bool called = false;
    // The parent folder "gone" does not exist, so the writer must never run and no file or
    // temporary may appear.
    EXPECT_FALSE(WriteFileAtomically(folder.Path() / "gone" / "picture.png", [&called](const fs::path&) {
        called = true;
        return true;
    }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(Entries(folder.Path()).empty());
}

}  // namespace
}  // namespace tamlo
