#include "json/json_wellformed.h"

#include <string_view>
#include <vector>

#include "text/code_page.h"

namespace tamlo {

namespace {

// A recursive-descent reader of RFC 8259 written as a loop over an explicit
// stack of open containers, so that no input can exhaust the C stack.
class JsonGate {
public:
    explicit JsonGate(std::string_view gbk) : s_(gbk) {}

    bool Passes()
    {
        std::vector<char> open;  // the closing bracket of each open container
        SkipSpace();
        for (;;) {
            // A value is expected here.
            if (At('{') || At('[')) {
                if (open.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
                    return false;
                }
                const bool object = At('{');
                ++p_;
                open.push_back(object ? '}' : ']');
                SkipSpace();
                if (At(open.back())) {
                    ++p_;
                    open.pop_back();
                } else if (!object || MemberName()) {
                    continue;  // the first value of the container
                } else {
                    return false;
                }
            } else if (!Scalar()) {
                return false;
            }
            // After a value: close containers, or go on to the next value.
            for (;;) {
                SkipSpace();
                if (open.empty()) {
                    return p_ == s_.size();
                }
                if (At(open.back())) {
                    ++p_;
                    open.pop_back();
                    continue;
                }
                if (!At(',')) {
                    return false;
                }
                ++p_;
                SkipSpace();
                if (open.back() == '}' && !MemberName()) {
                    return false;
                }
                break;
            }
        }
    }

private:
    bool At(char c) const { return p_ < s_.size() && s_[p_] == c; }
    bool AtDigit() const { return p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9'; }

    // The four white space characters of JSON; the script language knows
    // more (U+00A0, U+3000, ...), which JSON does not allow.
    void SkipSpace()
    {
        while (At(' ') || At('\t') || At('\n') || At('\r')) {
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
        if (At('-') || AtDigit()) {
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
        while (AtDigit()) {
            ++p_;
        }
        return p_ > start;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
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
            return Exponent();
        }
        return true;
    }

    // The digits of an exponent, whose value must stay within the engine's
    // limit (leading zeros add nothing).
    bool Exponent()
    {
        if (!AtDigit()) {
            return false;
        }
        long value = 0;
        while (AtDigit()) {
            value = value * 10 + (s_[p_] - '0');
            if (value > kMaxJsonExponent) {
                return false;
            }
            ++p_;
        }
        return true;
    }

    static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    bool String()
    {
        if (!At('"')) {
            return false;
        }
        ++p_;
        while (p_ < s_.size()) {
            const auto b = static_cast<unsigned char>(s_[p_]);
            if (b == '"') {
                ++p_;
                return true;
            }
            if (b < 0x20) {
                return false;  // a control character must be escaped
            }
            if (b == '\\') {
                if (!Escape()) {
                    return false;
                }
                continue;
            }
            if (b < 0x80) {
                ++p_;
                continue;
            }
            const GbkCharacter c = ReadGbkCharacter(s_, p_);
            if (c.length == 0 || c.codePoint == 0x2028 || c.codePoint == 0x2029) {
                return false;
            }
            p_ += c.length;
        }
        return false;  // no closing quote
    }

    // At a backslash: one of \" \\ \/ \b \f \n \r \t \uXXXX.
    bool Escape()
    {
        if (p_ + 1 >= s_.size()) {
            return false;
        }
        const char e = s_[p_ + 1];
        if (e == 'u') {
            if (s_.size() - p_ < 6) {
                return false;
            }
            for (std::size_t k = p_ + 2; k < p_ + 6; ++k) {
                if (!IsHex(s_[k])) {
                    return false;
                }
            }
            p_ += 6;
            return true;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
            return false;
        }
        p_ += 2;
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

}  // namespace

bool IsWellFormedJson(const Text& gbk) { return JsonGate(gbk.View()).Passes(); }

}  // namespace tamlo
