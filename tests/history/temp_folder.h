#pragma once

// A fresh folder of its own for one test, in the temporary folder, removed
// with everything in it at the end. Nothing a test writes goes straight into
// the shared temporary folder: a run by another user, or a second run at the
// same time, would meet its files there. It is open to every user, so a test
// can look at it as an ordinary user too.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tamlo::testing {

class TempFolder {
public:
    TempFolder()
    {
        // An exclusive create, as mkdtemp does, but on both systems.
        const std::filesystem::path parent = std::filesystem::temp_directory_path(ignored_);
        std::random_device entropy;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = parent / ("tamlo_test_" + std::to_string(entropy()));
            if (std::filesystem::create_directory(candidate, ignored_)) {
                path_ = candidate;
                std::filesystem::permissions(path_, std::filesystem::perms::all, ignored_);
            }
        }
    }
    ~TempFolder()
    {
        // Folders a test made read-only must be writable again to be emptied.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored_);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored_)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored_);
        }
        std::filesystem::remove_all(path_, ignored_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::error_code ignored_;
};

}  // namespace tamlo::testing
