// Terminal text into an address: whatever bytes come in, what goes out is
// code page 936 without a zero byte, and nothing is lost. Read back (code
// page 936 to UTF-8, then the percent escapes undone) it gives the input
// again, byte for byte, malformed UTF-8 included. Inputs that already hold a
// '%' are left out of that check: their escapes could not be told apart.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/address_text.h"
#include "fuzz_check.h"
#include "json/code_page.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    // A terminal argument or line never holds a zero byte.
    input.erase(std::remove(input.begin(), input.end(), '\0'), input.end());

    const tamlo::Text address = tamlo::AddressFromUtf8(input);
    FUZZ_CHECK(address.View().find('\0') == std::string_view::npos);
    // Every byte of 0x80 or above is part of a well-formed GBK character.
    const std::optional<std::string> asUtf8 = tamlo::StrictGbkToUtf8(address.View());
    FUZZ_CHECK(asUtf8.has_value());
    if (input.find('%') == std::string::npos) {
        FUZZ_CHECK(PercentDecoded(*asUtf8) == input);
    }
    return 0;
}
