#pragma once

// The program's value types for byte text.
//
// Text  - bytes in code page 936 (GBK) that never hold a zero byte. A byte of
//         0x80 or above starts a double-byte character with the byte after it.
//         The empty and the absent Text are the same value.
// Bytes - a counted sequence of bytes of any value, zero bytes included.
// TextArray - an ordered list of Text items, addressed 1 to Count().

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamlo {

class Text {
public:
    Text() = default;
    // Takes the bytes up to the first zero byte: a Text never holds one.
    Text(const char* zeroTerminated);
    explicit Text(std::string_view bytes);
    explicit Text(std::string&& bytes);

    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }

    std::string_view View() const { return bytes_; }
    const std::string& Str() const { return bytes_; }
    // Zero-terminated, for libraries that want a C string.
    const char* CStr() const { return bytes_.c_str(); }

    friend bool operator==(const Text& a, const Text& b) = default;

private:
    std::string bytes_;
};

class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    explicit Bytes(std::string&& bytes) : bytes_(std::move(bytes)) {}

    int Length() const { return static_cast<int>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }
    std::string_view View() const { return bytes_; }
    const std::string& Str() const { return bytes_; }

    friend bool operator==(const Bytes& a, const Bytes& b) = default;

private:
    std::string bytes_;
};

class TextArray {
public:
    TextArray() = default;
    explicit TextArray(std::vector<Text> items) : items_(std::move(items)) {}

    int Count() const { return static_cast<int>(items_.size()); }
    // 1-based, as every position in the program; callers check Count() first.
    // A position outside 1..Count() gives the empty Text rather than throwing.
    const Text& Item(int position) const
    {
        static const Text none;
        if (position < 1 || position > Count()) {
            return none;
        }
        return items_[static_cast<std::size_t>(position - 1)];
    }
    const std::vector<Text>& Items() const { return items_; }

    friend bool operator==(const TextArray& a, const TextArray& b) = default;

private:
    std::vector<Text> items_;
};

}  // namespace tamlo
