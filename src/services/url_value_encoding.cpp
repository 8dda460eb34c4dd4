#include "services/url_value_encoding.h"

namespace tamlo {

namespace {

bool ChangesInUrlValue(unsigned char byte)
{
    switch (byte) {
    case '%':
    case '&':
    case '+':
    case '#':
    case ';':
    case ' ':
    case 0x7F:
        return true;
    default:
        return byte < 0x20;
    }
}

}  // namespace

void AppendPercentEncoded(std::string& out, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

Text EncodeUrlValue(const Text& value)
{
    std::string encoded;
    encoded.reserve(value.View().size());
    for (const char c : value.View()) {
        const auto byte = static_cast<unsigned char>(c);
        if (ChangesInUrlValue(byte)) {
            AppendPercentEncoded(encoded, byte);
        } else {
            encoded += c;
        }
    }
    return Text(std::move(encoded));
}

}  // namespace tamlo
