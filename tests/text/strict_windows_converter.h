#pragma once

// Windows' own converter, strict, for the code page tests and the JSON
// gate's judge: nullopt when any byte is malformed or any character lacks a
// form in the target (no replacement, no best fit). Takes the iconv names the
// tests use; UTF-32LE is converted by hand (Windows has no code page for it).

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tamlo::reference {

namespace detail {

inline UINT CodePageOf(std::string_view name)
{
    if (name == "UTF-8") {
        return CP_UTF8;
    }
    if (name == "GBK") {
        return 936;
    }
    return 0;
}

inline std::optional<std::wstring> ToUtf16(std::string_view input, std::string_view from)
{
    std::wstring wide;
    if (from == "UTF-32LE") {
        if (input.size() % 4 != 0) {
            return std::nullopt;
        }
        for (std::size_t at = 0; at < input.size(); at += 4) {
            char32_t c = 0;
            std::memcpy(&c, input.data() + at, 4);
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                return std::nullopt;
            }
            if (c >= 0x10000) {
                wide += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
                wide += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                wide += static_cast<wchar_t>(c);
            }
        }
        return wide;
    }
    const UINT codePage = CodePageOf(from);
    if (codePage == 0) {
        return std::nullopt;
    }
    if (input.empty()) {
        return wide;
    }
    const int length = static_cast<int>(input.size());
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), length, nullptr, 0);
    if (units <= 0) {
        return std::nullopt;
    }
    wide.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, input.data(), length, wide.data(), units);
    return wide;
}

// UTF-16 to UTF-32LE by hand; a lone surrogate is malformed.
inline std::optional<std::string> ToUtf32(const std::wstring& wide)
{
    std::string out;
    for (std::size_t at = 0; at < wide.size(); ++at) {
        char32_t c = static_cast<char16_t>(wide[at]);
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++at]) - 0xDC00u);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
        }
    }
    return out;
}

inline std::optional<std::string> FromUtf16(const std::wstring& wide, std::string_view to)
{
    if (to == "UTF-32LE") {
        return ToUtf32(wide);
    }
    const UINT codePage = CodePageOf(to);
    if (codePage == 0) {
        return std::nullopt;
    }
    if (wide.empty()) {
        return std::string();
    }
    const int length = static_cast<int>(wide.size());
    // UTF-8 refuses lone surrogates; other pages refuse what they lack.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int bytes = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefaultFlag);
    if (bytes <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, out.data(), bytes, nullptr, usedDefaultFlag);
    return out;
}

}  // namespace detail

inline std::optional<std::string> Iconv(std::string_view input, const char* to, const char* from)
{
    const std::optional<std::wstring> wide = detail::ToUtf16(input, from);
    if (!wide) {
        return std::nullopt;
    }
    return detail::FromUtf16(*wide, to);
}

}  // namespace tamlo::reference
