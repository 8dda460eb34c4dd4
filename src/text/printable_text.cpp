/*
 * Escapes UTF-8 text one step at a time. ASCII controls and DEL become \xHH, and other ASCII bytes
 * are copied. Each byte from 0x80 up starts a read through ReadUtf8Character, and what comes back
 * decides whether the whole character is kept or escaped.
 */
#include "text/printable_text.h"

#include "text/code_page.h"

namespace tamlo {

namespace {

// Writes the prefix and then the low eight bits of value as two lower-case hex digits, so 0x1B
// with the \x prefix gives \x1b.
void AppendEscaped(std::string& out, const char* prefix, unsigned int value)
{
    constexpr const char* Digits = "0123456789abcdef";
    out += prefix;
    out += Digits[(value >> 4) & 0x0F];
    out += Digits[value & 0x0F];
}

}  // namespace

std::string PrintableText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, "\\x", byte);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
            continue;
        }
        const Utf8Character character = ReadUtf8Character(utf8, at);
        // A length of 0 means no well-formed character starts here. Only this one byte is escaped,
        // and the scan resumes at the next byte.
        if (character.length == 0) {
            AppendEscaped(out, "\\x", byte);
            ++at;
        } else if (character.codePoint <= 0x9F) {
            AppendEscaped(out, "\\u00", static_cast<unsigned int>(character.codePoint));
            at += character.length;
        } else {
            out.append(utf8.substr(at, character.length));
            at += character.length;
        }
    }
    return out;
}

}  // namespace tamlo
