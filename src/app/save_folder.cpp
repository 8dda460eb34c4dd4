/*
 * Remembers this run's last save folder in a function-local static and chooses the dialog's
 * starting folder from it, then from pictures, then home.
 */
#include "app/save_folder.h"

#include <system_error>

namespace tamlo {

namespace {

std::filesystem::path& LastSaveFolder()
{
    // Empty until the first RememberSaveFolder; lives for the whole run.
    static std::filesystem::path folder;
    return folder;
}

bool IsFolder(const std::filesystem::path& path)
{
    // A path that cannot be checked counts as no folder instead of throwing.
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

}  // namespace

std::filesystem::path ChooseSaveFolder(const std::filesystem::path& pictures, const std::filesystem::path& home)
{
    if (IsFolder(LastSaveFolder())) {
        return LastSaveFolder();
    }
    // home is returned without any check.
    return IsFolder(pictures) ? pictures : home;
}

void RememberSaveFolder(const std::filesystem::path& folder) { LastSaveFolder() = folder; }

}  // namespace tamlo
