#include "text/memory_stream.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tamlo {

namespace {

constexpr char kLineFeed = 0x0A;
constexpr char kCarriageReturn = 0x0D;
constexpr char kEndOfFile = 0x1A;

bool IsEndMarker(char byte) { return byte == '\0' || byte == kEndOfFile; }

}  // namespace

bool MemoryStream::Write(std::string_view bytes)
{
    if (bytes.empty()) {
        return true;
    }
    // GetLength reports a 32-bit count, so the stream never grows beyond it.
    constexpr std::size_t kMaxLength = static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (bytes.size() > kMaxLength - position_) {
        return false;
    }
    const std::size_t end = position_ + bytes.size();
    try {
        // Doubling keeps gathering a body piece by piece linear overall.
        if (end > content_.capacity()) {
            content_.reserve(std::min(kMaxLength, std::max(end, content_.capacity() * 2)));
        }
    } catch (const std::bad_alloc&) {
        return false;  // nothing added, position unchanged
    }
    // Overwrite what lies under the position, then extend with the rest.
    const std::size_t overwritten = std::min(bytes.size(), content_.size() - position_);
    content_.replace(position_, overwritten, bytes.substr(0, overwritten));
    content_.append(bytes.substr(overwritten));
    position_ = end;
    return true;
}

bool MemoryStream::WriteBytes(const Bytes& bytes) { return Write(bytes.View()); }

bool MemoryStream::WriteText(const Text& text) { return Write(text.View()); }

bool MemoryStream::SeekToStart()
{
    position_ = 0;
    return true;
}

int MemoryStream::GetLength() const { return static_cast<int>(content_.size()); }

Bytes MemoryStream::ReadBytes(int count)
{
    if (count <= 0 || position_ >= content_.size()) {
        return Bytes();
    }
    const std::size_t taken = std::min(content_.size() - position_, static_cast<std::size_t>(count));
    try {
        Bytes result(std::string_view(content_).substr(position_, taken));
        position_ += taken;
        return result;
    } catch (const std::bad_alloc&) {
        position_ = content_.size();
        return Bytes();
    }
}

Text MemoryStream::ReadLine()
{
    const std::size_t length = content_.size();
    std::size_t end = position_;
    while (end < length) {
        const char byte = content_[end];
        if (byte == kLineFeed || IsEndMarker(byte)) {
            break;
        }
        const bool leadByte = static_cast<unsigned char>(byte) >= 0x80;
        // The second byte of a character is never a line end; a zero byte is
        // still taken as the end marker so a line never holds one.
        if (leadByte && end + 1 < length && content_[end + 1] != '\0') {
            end += 2;
        } else {
            end += 1;
        }
    }

    std::string_view line = std::string_view(content_).substr(position_, end - position_);
    if (end < length && content_[end] == kLineFeed) {
        position_ = end + 1;
    } else {
        position_ = end;  // an end marker stays; otherwise this is the end
    }
    if (!line.empty() && line.back() == kCarriageReturn) {
        line.remove_suffix(1);
    }
    return Text(line);
}

bool MemoryStream::IsAtEnd(bool checkEndMarker) const
{
    if (position_ >= content_.size()) {
        return true;
    }
    return checkEndMarker && IsEndMarker(content_[position_]);
}

void MemoryStream::Close()
{
    std::string().swap(content_);
    position_ = 0;
}

}  // namespace tamlo
