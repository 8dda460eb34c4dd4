#include "windows/clipboard_text.h"

#include <cstring>
#include <utility>

namespace tamlo {

namespace {

// Global memory for the clipboard, freed unless the clipboard took it.
class ClipboardMemory {
public:
    explicit ClipboardMemory(std::size_t bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
    ~ClipboardMemory()
    {
        if (memory_ != nullptr) {
            GlobalFree(memory_);
        }
    }
    ClipboardMemory(const ClipboardMemory&) = delete;
    ClipboardMemory& operator=(const ClipboardMemory&) = delete;

    // Copies `bytes` in; false when the memory is missing or cannot be locked.
    bool Fill(const void* bytes, std::size_t size) const
    {
        if (memory_ == nullptr) {
            return false;
        }
        void* at = GlobalLock(memory_);
        if (at == nullptr) {
            return false;
        }
        std::memcpy(at, bytes, size);
        GlobalUnlock(memory_);
        return true;
    }
    // Hands the memory to the clipboard, which owns it once this succeeds.
    bool PutOnClipboard(UINT format)
    {
        if (SetClipboardData(format, memory_) == nullptr) {
            return false;
        }
        memory_ = nullptr;
        return true;
    }

private:
    HGLOBAL memory_;
};

// The clipboard, open while this lives.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != 0) {}
    ~OpenedClipboard()
    {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace

bool CopyToClipboard(HWND owner, const std::wstring& text)
{
    // Filled before the clipboard is touched: a failure leaves it as it was.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    ClipboardMemory memory(bytes);
    if (!memory.Fill(text.c_str(), bytes)) {
        return false;
    }
    const OpenedClipboard clipboard(owner);
    return clipboard.IsOpen() && EmptyClipboard() != 0 && memory.PutOnClipboard(CF_UNICODETEXT);
}

}  // namespace tamlo
