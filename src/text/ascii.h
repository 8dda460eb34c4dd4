#pragma once

// The few ASCII rules that protocols and texts share: letters fold in ASCII
// only, so a lead or trail byte of a double-byte character never changes.

#include <algorithm>
#include <string>
#include <string_view>

namespace tamlo {

constexpr bool IsAsciiDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

constexpr bool IsAsciiLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

constexpr unsigned char LowerAscii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

constexpr unsigned char UpperAscii(unsigned char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

constexpr char LowerAscii(char c) { return static_cast<char>(LowerAscii(static_cast<unsigned char>(c))); }

inline std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
    return lower;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && std::equal(head.begin(), head.end(), text.begin(),
                                                    [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Without the bytes of `set` at either end.
constexpr std::string_view TrimBytes(std::string_view text, std::string_view set)
{
    const std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// Without the spaces and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view text) { return TrimBytes(text, " \t"); }

}  // namespace tamlo
