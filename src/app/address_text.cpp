#include "app/address_text.h"

#include <optional>
#include <string>

#include "json/code_page.h"

namespace tamlo {

namespace {

constexpr int GbkCodePage = 936;
constexpr int Utf8CodePage = 65001;

// Bytes of the UTF-8 sequence that starts with `lead`; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 ? 2 : 1;
}

void AppendPercentEncoded(std::string& out, std::string_view bytes)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0F];
    }
}

}  // namespace

Text AddressFromUtf8(std::string_view utf8)
{
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            if (lead != 0) {
                out += static_cast<char>(lead);
            }
            ++at;
            continue;
        }
        std::size_t length = SequenceLength(lead);
        bool wellFormed = length > 1 && at + length <= utf8.size();
        for (std::size_t next = 1; wellFormed && next < length; ++next) {
            wellFormed = (static_cast<unsigned char>(utf8[at + next]) & 0xC0) == 0x80;
        }
        if (!wellFormed) {
            length = 1;
        }
        const std::string_view character = utf8.substr(at, length);
        const Text gbk = wellFormed ? ConvertCodePage(Text(character), Utf8CodePage, GbkCodePage) : Text();
        // Only a character that comes back unchanged is one the code page
        // has. The strict reading also refuses the single byte 0x80 that
        // iconv makes of the euro sign: in a Text it would start a pair.
        const std::optional<std::string> back = StrictGbkToUtf8(gbk.View());
        if (wellFormed && back && *back == character) {
            out += gbk.Str();
        } else {
            AppendPercentEncoded(out, character);
        }
        at += length;
    }
    return Text(std::move(out));
}

}  // namespace tamlo
