#pragma once

// "%XX" (upper-case hex) for the bytes that a rule picks: the one encoder
// behind the wire-safe request line and the "url" value of the services.

#include <string>
#include <string_view>

namespace tamlo {

// Appends "%XX" for one byte.
inline void AppendPercentEncoded(std::string& out, unsigned char byte)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += '%';
    out += Hex[byte >> 4];
    out += Hex[byte & 0x0F];
}

// `text` with each byte for which `encodes(byte)` holds written as "%XX";
// every other byte as it is.
template <class ByteRule>
std::string PercentEncodeWhere(std::string_view text, ByteRule encodes)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (encodes(byte)) {
            AppendPercentEncoded(encoded, byte);
        } else {
            encoded += c;
        }
    }
    return encoded;
}

}  // namespace tamlo
