// The "url" value encoding on any bytes: the encoded value holds none of the
// bytes that would split, cut off or change it, every "%" begins an escape
// with upper-case hex, only those bytes were escaped, and a decoder that
// reads a query as back ends do (fields end at "&" or ";", "+" is a space,
// %XX is decoded) gets back exactly one field, url, holding the input.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "services/url_value_encoding.h"
#include "text/text.h"

namespace {

bool SplitsOrChanges(unsigned char byte)
{
    return byte == '%' || byte == '&' || byte == '+' || byte == '#' || byte == ';' || byte == ' ' || byte < 0x20 ||
           byte == 0x7F;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// urllib.parse.unquote_plus on bytes: a "%" without two hex digits stays.
std::string Unquote(std::string_view part)
{
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '+') {
            out += ' ';
        } else if (part[i] == '%' && i + 2 < part.size() && HexValue(part[i + 1]) >= 0 && HexValue(part[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2]));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

// Fields of a query string as (name, value), split first at "&" and ";",
// then each at its first "=".
std::vector<std::pair<std::string, std::string>> DecodeQuery(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = query.find_first_of("&;", start);
        const std::string_view field = query.substr(start, end == std::string_view::npos ? end : end - start);
        if (!field.empty()) {
            const std::size_t equals = field.find('=');
            fields.emplace_back(Unquote(field.substr(0, equals)),
                                equals == std::string_view::npos ? "" : Unquote(field.substr(equals + 1)));
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tamlo::Text value(std::string_view(reinterpret_cast<const char*>(data), size));
    const tamlo::Text encodedText = tamlo::EncodeUrlValue(value);
    const std::string_view encoded = encodedText.View();

    std::size_t escapedBytes = 0;
    for (const char c : value.View()) {
        escapedBytes += SplitsOrChanges(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    // Only the bytes that would change are escaped, each as three bytes.
    FUZZ_CHECK(encoded.size() == value.View().size() + 2 * escapedBytes);

    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(encoded[i]);
        FUZZ_CHECK(byte == '%' || !SplitsOrChanges(byte));
        if (byte == '%') {
            FUZZ_CHECK(i + 2 < encoded.size());
            for (const char digit : encoded.substr(i + 1, 2)) {
                FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(digit)) || (digit >= 'A' && digit <= 'F'));
            }
        }
    }

    const auto fields = DecodeQuery("url=" + std::string(encoded));
    FUZZ_CHECK(fields.size() == 1);
    FUZZ_CHECK(fields[0].first == "url");
    FUZZ_CHECK(fields[0].second == value.View());
    return 0;
}
