// Code page 936 both ways, judged by the C library's iconv on one character
// at a time:
// - the input as GBK bytes reads as iconv reads each character, U+FFFD for a
//   byte that begins none; StrictGbkToUtf8 gives the same exactly when every
//   character is one the code page holds, and then converting back gives the
//   input bytes again;
// - the input as a list of code points, written as UTF-8, goes to GBK as
//   iconv writes each character, '?' for one the code page lacks, and comes
//   back as the same characters (those '?' aside);
// - whatever the bytes, UTF-8 to GBK gives only characters of the code page.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/code_page.h"
#include "text/text.h"

namespace {

enum class Direction { GbkToUtf8, Utf8ToGbk };

// Strict: nullopt when any byte does not convert.
std::optional<std::string> Iconv(std::string_view input, Direction direction)
{
    static const iconv_t gbkToUtf8 = iconv_open("UTF-8", "GBK");
    static const iconv_t utf8ToGbk = iconv_open("GBK", "UTF-8");
    const iconv_t cd = direction == Direction::Utf8ToGbk ? utf8ToGbk : gbkToUtf8;
    FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a clean state after any earlier failure
    std::string out(16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &at, &outLeft);
    // glibc drops some characters (the tags from U+E0000) without a word:
    // nothing written for something read is no character of the code page.
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0 || at == out.data()) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// GBK to UTF-8 one character at a time: one byte, else two, else U+FFFD.
// `complete` turns false at the first replacement.
std::string ReferenceGbkToUtf8(std::string_view gbk, bool& complete)
{
    complete = true;
    std::string out;
    for (std::size_t at = 0; at < gbk.size();) {
        if (std::optional<std::string> one = Iconv(gbk.substr(at, 1), Direction::GbkToUtf8)) {
            out += *one;
            at += 1;
        } else if (std::optional<std::string> two =
                       at + 1 < gbk.size() ? Iconv(gbk.substr(at, 2), Direction::GbkToUtf8) : std::nullopt) {
            out += *two;
            at += 2;
        } else {
            AppendUtf8(out, 0xFFFD);
            complete = false;
            at += 1;
        }
    }
    return out;
}

bool EveryCharacterReads(std::string_view gbk)
{
    for (std::size_t at = 0; at < gbk.size();) {
        const std::size_t length = tamlo::ReadGbkCharacter(gbk, at).length;
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void CheckGbkBytes(std::string_view gbk)
{
    bool complete = false;
    const std::string expected = ReferenceGbkToUtf8(gbk, complete);
    const tamlo::Text utf8 =
        tamlo::ConvertCodePage(tamlo::Text(std::string(gbk)), tamlo::GbkCodePage, tamlo::Utf8CodePage);
    FUZZ_CHECK(utf8.Str() == expected);
    FUZZ_CHECK(EveryCharacterReads(gbk) == complete);
    const std::optional<std::string> strict = tamlo::StrictGbkToUtf8(gbk);
    FUZZ_CHECK(strict.has_value() == complete);
    if (complete) {
        FUZZ_CHECK(*strict == expected);
        FUZZ_CHECK(tamlo::Utf8ToGbk(utf8).Str() == gbk);
    }
}

// Three bytes to a code point: the basic plane mostly, where the code page
// lives; a first byte from 0xF0 up picks one of the planes above it.
char32_t CodePointAt(const std::uint8_t* bytes)
{
    const char32_t low = static_cast<char32_t>(bytes[1] << 8 | bytes[2]);
    if (bytes[0] < 0xF0) {
        return low;
    }
    return 0x10000 + (static_cast<char32_t>(bytes[0] & 0x0F) << 16 | low);
}

void CheckCodePoints(const std::uint8_t* data, std::size_t size)
{
    std::string utf8;
    std::string expectedGbk;
    std::string expectedBack;  // the characters the code page holds, '?' for the others
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        const char32_t c = CodePointAt(data + at);
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
            continue;  // the zero byte ends a text; surrogates are no characters
        }
        std::string one;
        AppendUtf8(one, c);
        utf8 += one;
        if (std::optional<std::string> gbk = Iconv(one, Direction::Utf8ToGbk)) {
            expectedGbk += *gbk;
            expectedBack += one;
        } else {
            expectedGbk += '?';
            expectedBack += '?';
        }
    }
    const tamlo::Text gbk = tamlo::Utf8ToGbk(tamlo::Text(utf8));
    FUZZ_CHECK(gbk.Str() == expectedGbk);
    FUZZ_CHECK(tamlo::ConvertCodePage(tamlo::Text(utf8), tamlo::Utf8CodePage, tamlo::GbkCodePage).Str() == expectedGbk);
    FUZZ_CHECK(tamlo::ConvertCodePage(gbk, tamlo::GbkCodePage, tamlo::Utf8CodePage).Str() == expectedBack);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A text ends at its first zero byte.
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bytes = bytes.substr(0, bytes.find('\0'));

    CheckGbkBytes(bytes);
    CheckCodePoints(data, size);
    FUZZ_CHECK(EveryCharacterReads(tamlo::Utf8ToGbk(tamlo::Text(std::string(bytes))).View()));
    return 0;
}
