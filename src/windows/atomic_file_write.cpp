#include "windows/atomic_file_write.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace tamlo {

namespace {

// A file this program made for a while, removed unless kept.
class TemporaryFile {
public:
    // A name no file has yet, made into an empty file at once so no other
    // writer picks it too; Path() is empty when none could be made.
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        static std::atomic<unsigned> made{0};
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::filesystem::path candidate = target;
            candidate += L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++) + L".tmp";
            const HANDLE file =
                CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
                path_ = std::move(candidate);
            } else if (GetLastError() != ERROR_FILE_EXISTS) {
                return;  // the folder is not there, or not writable
            }
        }
    }
    ~TemporaryFile()
    {
        if (!path_.empty() && !kept_) {
            DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // It has become another file; nothing left to remove.
    void Keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(const std::filesystem::path& temporary)>& write)
{
    TemporaryFile temporary(target);
    if (temporary.Path().empty() || !write(temporary.Path())) {
        return false;
    }
    if (MoveFileExW(temporary.Path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
        0) {
        return false;
    }
    temporary.Keep();
    return true;
}

}  // namespace tamlo
