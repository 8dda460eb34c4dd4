#include "web/wire_safe_text.h"

namespace tamlo::http {

namespace {

bool IsControlByte(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

std::string PercentEncode(std::string_view text, bool encodeSpace)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControlByte(byte) || (encodeSpace && byte == ' ')) {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

std::string WireSafeRequestTarget(std::string_view target)
{
    return PercentEncode(target, true);
}

std::string WireSafeHeaderValue(std::string_view value)
{
    return PercentEncode(value, false);
}

}  // namespace tamlo::http
