#include "json/json_wellformed.h"

#include <string>
#include <vector>

#include "json/code_page.h"

namespace tamlo {

namespace {

class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : s_(text) {}

    // Iterative, with an explicit stack: no input can exhaust the C stack.
    bool Check()
    {
        std::vector<char> open;
        SkipSpace();
        for (;;) {
            // A value is expected here.
            if (At('{') || At('[')) {
                if (static_cast<int>(open.size()) >= kMaxJsonNesting) {
                    return false;
                }
                const char kind = s_[p_++];
                open.push_back(kind);
                SkipSpace();
                const char close = kind == '{' ? '}' : ']';
                if (At(close)) {
                    ++p_;
                    open.pop_back();
                } else {
                    if (kind == '{' && !MemberName()) {
                        return false;
                    }
                    continue;
                }
            } else if (!Scalar()) {
                return false;
            }
            // After a value: close containers or move to the next element.
            for (;;) {
                SkipSpace();
                if (open.empty()) {
                    return p_ == s_.size();
                }
                const char kind = open.back();
                if (At(kind == '{' ? '}' : ']')) {
                    ++p_;
                    open.pop_back();
                    continue;
                }
                if (!At(',')) {
                    return false;
                }
                ++p_;
                SkipSpace();
                if (kind == '{' && !MemberName()) {
                    return false;
                }
                break;
            }
        }
    }

private:
    bool At(char c) const { return p_ < s_.size() && s_[p_] == c; }
    unsigned char Byte(std::size_t k) const { return static_cast<unsigned char>(s_[k]); }

    void SkipSpace()
    {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) {
            ++p_;
        }
    }

    // A string, white space, a colon, white space.
    bool MemberName()
    {
        if (!String()) {
            return false;
        }
        SkipSpace();
        if (!At(':')) {
            return false;
        }
        ++p_;
        SkipSpace();
        return true;
    }

    bool Scalar()
    {
        if (At('"')) {
            return String();
        }
        if (At('-') || (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9')) {
            return Number();
        }
        return Literal("true") || Literal("false") || Literal("null");
    }

    bool Literal(std::string_view word)
    {
        if (s_.substr(p_, word.size()) != word) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    bool Digits()
    {
        const std::size_t start = p_;
        while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') {
            ++p_;
        }
        return p_ > start;
    }

    bool Number()
    {
        if (At('-')) {
            ++p_;
        }
        if (At('0')) {
            ++p_;
        } else if (!Digits()) {
            return false;
        }
        if (At('.')) {
            ++p_;
            if (!Digits()) {
                return false;
            }
        }
        if (At('e') || At('E')) {
            ++p_;
            if (At('+') || At('-')) {
                ++p_;
            }
            if (!Digits()) {
                return false;
            }
        }
        return true;
    }

    static bool IsHex(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool String()
    {
        ++p_;  // the opening quote
        while (p_ < s_.size()) {
            const unsigned char b = Byte(p_);
            if (b == '"') {
                ++p_;
                return true;
            }
            if (b < 0x20) {
                return false;
            }
            if (b == '\\') {
                if (p_ + 1 >= s_.size()) {
                    return false;
                }
                const char e = s_[p_ + 1];
                if (e == 'u') {
                    if (p_ + 6 > s_.size()) {
                        return false;
                    }
                    for (std::size_t k = p_ + 2; k < p_ + 6; ++k) {
                        if (!IsHex(s_[k])) {
                            return false;
                        }
                    }
                    p_ += 6;
                } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                    p_ += 2;
                } else {
                    return false;
                }
                continue;
            }
            if (b < 0x80) {
                ++p_;
                continue;
            }
            if (!Utf8Character()) {
                return false;
            }
        }
        return false;  // no closing quote
    }

    // One well-formed UTF-8 character of two to four bytes (no overlong
    // forms, no surrogates), and not U+2028 or U+2029.
    bool Utf8Character()
    {
        const unsigned char lead = Byte(p_);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (p_ + length > s_.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char cont = Byte(p_ + k);
            if ((cont & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0x2028 || c == 0x2029) {
            return false;
        }
        p_ += length;
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

}  // namespace

bool IsWellFormedJsonUtf8(std::string_view utf8)
{
    return JsonChecker(utf8).Check();
}

bool IsWellFormedJson(const Text& gbk)
{
    const std::optional<std::string> utf8 = StrictGbkToUtf8(gbk.View());
    return utf8.has_value() && IsWellFormedJsonUtf8(*utf8);
}

}  // namespace tamlo
