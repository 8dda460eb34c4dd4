#pragma once

// What the JSON gate should say, worked out without the program's own code:
// the C library's GBK converter reads the bytes, nlohmann::json judges the
// grammar, and the refusals the engine needs are applied explicitly. Shared
// by the differential test and the fuzz target.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "strict_iconv.h"

namespace tamlo::reference {

// The UTF-8 the engine gets, when the GBK bytes convert and come back the same.
inline std::optional<std::string> RoundTripUtf8(std::string_view gbk)
{
    std::optional<std::string> utf8 = Iconv(gbk, "UTF-8", "GBK");
    if (!utf8) {
        return std::nullopt;
    }
    const std::optional<std::string> back = Iconv(*utf8, "GBK", "UTF-8");
    if (!back || *back != gbk) {
        return std::nullopt;
    }
    return utf8;
}

// nlohmann refuses two things the grammar of RFC 8259 allows: a \uXXXX
// escape of a lone surrogate, and a number beyond the range of a double.
// This rewrite takes both out of its way and keeps every text exactly as
// valid as it was: each escape of a surrogate becomes \u0041, and each run of
// two or more digits (outside escapes) becomes its first digit followed by
// '1', so that a leading zero stays a leading zero and no exponent is large.
// A backslash outside a string makes the text invalid either way, so pairing
// backslashes from the left needs no knowledge of where strings begin.
inline std::string ForTheJudge(const std::string& text)
{
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'u' && i + 5 < text.size() && isHex(text[i + 2]) && isHex(text[i + 3]) &&
                isHex(text[i + 4]) && isHex(text[i + 5])) {
                const unsigned long unit = std::stoul(text.substr(i + 2, 4), nullptr, 16);
                out += unit >= 0xD800 && unit <= 0xDFFF ? std::string("\\u0041") : text.substr(i, 6);
                i += 6;
            } else {
                out += text.substr(i, 2);
                i += 2;
            }
        } else if (isDigit(text[i])) {
            std::size_t end = i;
            while (end < text.size() && isDigit(text[end])) {
                ++end;
            }
            out += text[i];
            if (end - i >= 2) {
                out += '1';
            }
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Deepest nesting of a text nlohmann accepted.
inline int NestingDepth(std::string_view json)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The largest exponent of the numbers of a text nlohmann accepted, read as
// a whole number (saturating well above any limit).
inline long long LargestExponent(std::string_view json)
{
    long long largest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == 'e' || c == 'E') {  // in a number, or the end of true or false
            std::size_t k = i + 1;
            if (k < json.size() && (json[k] == '+' || json[k] == '-')) {
                ++k;
            }
            long long value = 0;
            for (; k < json.size() && json[k] >= '0' && json[k] <= '9'; ++k) {
                value = std::min(value * 10 + (json[k] - '0'), 1'000'000'000'000LL);
            }
            largest = std::max(largest, value);
        }
    }
    return largest;
}

// Whether the gate should pass these code page 936 bytes.
inline bool GatePasses(std::string_view gbk, int maxNesting, long maxExponent)
{
    const std::optional<std::string> utf8 = RoundTripUtf8(gbk);
    if (!utf8) {
        return false;
    }
    if (utf8->find("\xE2\x80\xA8") != std::string::npos || utf8->find("\xE2\x80\xA9") != std::string::npos) {
        return false;  // line terminators of the script language
    }
    const std::string judged = ForTheJudge(*utf8);
    return nlohmann::json::accept(judged) && NestingDepth(judged) <= maxNesting &&
           LargestExponent(*utf8) <= maxExponent;
}

}  // namespace tamlo::reference
