/*
 * Reads one UTF-8 JSON text into a Value tree by recursive descent, with a single byte offset p_
 * moving through the input. Read skips white space, reads one value and then accepts only white
 * space. ReadValue picks the array, object, string, literal or number reader by the first byte,
 * and arrays and objects call back into ReadValue one level deeper. On a fault a reader records an
 * offset and a reason in failure_ and returns false, and every caller passes that straight up
 * without reading further. Numbers go through ReadNumber, and ReadJson turns a failed allocation
 * into a failure at the position reached.
 */
#include "json/json_reader.h"

#include <new>
#include <utility>

#include "json/json_number.h"
#include "text/code_page.h"
#include "text/user_texts.h"

namespace tamlo::json {

namespace {

// Recursive descent, one call per open array or object: the depth limit
// bounds the recursion far below what the stack holds. Each Read* returns
// false once it has set the failure; the first fault in the text is the one
// reported.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // White space may lead and trail, but only one value is read: for "1 2" the second number is
    // reported as extra content at offset 2.
    ReadResult Read()
    {
        Value value;
        SkipSpace();
        if (!ReadValue(value, 0)) {
            return Failed();
        }
        SkipSpace();
        if (p_ != s_.size()) {
            Unexpected(p_, UserText::JsonExtraContent);
            return Failed();
        }
        return {std::move(value), {}};
    }

    // Where the reader was, for a failure it could not report itself.
    std::size_t Position() const { return p_; }

private:
    // Overwrites failure_. Each reader returns false as soon as Fail has run and no caller reads
    // on, so the fault recorded is the first one met.
    bool Fail(std::size_t at, UserText reason)
    {
        failure_ = {at, std::string(Utf8Text(reason))};
        return false;
    }

    // A byte that cannot stand at `at`: the end of the text, bytes that are
    // no UTF-8 at all, or else `reason`.
    bool Unexpected(std::size_t at, UserText reason)
    {
        // Checked in this order so that a text cut short always reads as incomplete: for "[1" the
        // missing comma or bracket is reported at offset 2, the end.
        if (at >= s_.size()) {
            return Fail(s_.size(), UserText::JsonIncomplete);
        }
        if (ReadUtf8Character(s_, at).length == 0) {
            return Fail(at, UserText::JsonNotUtf8);
        }
        return Fail(at, reason);
    }

    ReadResult Failed() { return {std::nullopt, std::move(failure_)}; }

    bool At(char c) const { return p_ < s_.size() && s_[p_] == c; }

    // Only the four JSON white space bytes; a byte order mark is not skipped and fails as not a
    // value.
    void SkipSpace()
    {
        while (At(' ') || At('\t') || At('\n') || At('\r')) {
            ++p_;
        }
    }

    // `depth`: the arrays and objects already open around this value.
    bool ReadValue(Value& out, int depth)
    {
        if (p_ >= s_.size()) {
            return Fail(p_, UserText::JsonIncomplete);
        }
        switch (s_[p_]) {
        case '[': return ReadArray(out, depth);
        case '{': return ReadObject(out, depth);
        case '"': {
            std::string text;
            if (!ReadString(text)) {
                return false;
            }
            out = Value(std::move(text));
            return true;
        }
        case 't': return ReadLiteral("true", Value(true), out);
        case 'f': return ReadLiteral("false", Value(false), out);
        case 'n': return ReadLiteral("null", Value(), out);
        default: break;
        }
        if (At('-') || (s_[p_] >= '0' && s_[p_] <= '9')) {
            return ReadNumberValue(out);
        }
        return Unexpected(p_, UserText::JsonNotAValue);
    }

    // Compares byte by byte and stops at the first mismatch: "nul" fails at offset 3 as
    // incomplete, and "nulx" fails at offset 3 as not a value.
    bool ReadLiteral(std::string_view word, Value value, Value& out)
    {
        for (const char c : word) {
            if (!At(c)) {
                return Unexpected(p_, UserText::JsonNotAValue);
            }
            ++p_;
        }
        out = std::move(value);
        return true;
    }

    bool ReadNumberValue(Value& out)
    {
        const NumberRead number = ReadNumber(s_, p_);
        // A malformed number is reported at the byte ReadNumber stopped on, e.g. "01" at offset 1,
        // the digit after the leading zero. An out-of-range one is reported at its first byte.
        switch (number.outcome) {
        case NumberRead::Outcome::Malformed:
            if (number.end >= s_.size()) {
                // The text ends inside the number: the number is what is wrong.
                return Fail(s_.size(), UserText::JsonBadNumber);
            }
            return Unexpected(number.end, UserText::JsonBadNumber);
        case NumberRead::Outcome::OutOfRange: return Fail(p_, UserText::JsonNumberOutOfRange);
        case NumberRead::Outcome::Read: break;
        }
        p_ = number.end;
        out = Value(number.value);
        return true;
    }

    bool ReadArray(Value& out, int depth)
    {
        // The check comes before the bracket is taken, and the outermost value has depth 0. So 64
        // nested arrays read, and the 65th opening bracket fails at its own offset.
        if (depth >= MaxReadNesting) {
            return Fail(p_, UserText::JsonTooDeep);
        }
        ++p_;
        Value::Array items;
        SkipSpace();
        if (At(']')) {
            ++p_;
            out = Value(std::move(items));
            return true;
        }
        for (;;) {
            // Each element is read in place at the back, and on a failure the partial array is
            // dropped with this frame. After a comma a closing bracket is read as a value, so a
            // trailing comma fails as not a value.
            if (!ReadValue(items.emplace_back(), depth + 1)) {
                return false;
            }
            SkipSpace();
            if (At(']')) {
                ++p_;
                out = Value(std::move(items));
                return true;
            }
            if (!At(',')) {
                return Unexpected(p_, UserText::JsonMissingCommaOrBracket);
            }
            ++p_;
            SkipSpace();
        }
    }

    bool ReadObject(Value& out, int depth)
    {
        if (depth >= MaxReadNesting) {
            return Fail(p_, UserText::JsonTooDeep);
        }
        ++p_;
        Value::Object members;
        SkipSpace();
        if (At('}')) {
            ++p_;
            out = Value(std::move(members));
            return true;
        }
        for (;;) {
            if (!At('"')) {
                return Unexpected(p_, UserText::JsonMissingName);
            }
            // Members keep their order in the text; a repeated name adds another member rather
            // than replacing the first.
            Value::Member& member = members.emplace_back();
            if (!ReadString(member.first)) {
                return false;
            }
            SkipSpace();
            if (!At(':')) {
                return Unexpected(p_, UserText::JsonMissingColon);
            }
            ++p_;
            SkipSpace();
            if (!ReadValue(member.second, depth + 1)) {
                return false;
            }
            SkipSpace();
            if (At('}')) {
                ++p_;
                out = Value(std::move(members));
                return true;
            }
            if (!At(',')) {
                return Unexpected(p_, UserText::JsonMissingCommaOrBrace);
            }
            ++p_;
            SkipSpace();
        }
    }

    // At the opening quote. Runs of ordinary characters are copied whole.
    bool ReadString(std::string& out)
    {
        // Bytes of a run are checked one by one but copied only when a quote or backslash ends the
        // run. An unclosed string is reported at its opening quote, not at the end.
        const std::size_t open = p_;
        ++p_;
        std::size_t run = p_;
        for (;;) {
            if (p_ >= s_.size()) {
                return Fail(open, UserText::JsonMissingQuote);
            }
            const auto b = static_cast<unsigned char>(s_[p_]);
            if (b == '"' || b == '\\') {
                out.append(s_, run, p_ - run);
                if (b == '"') {
                    ++p_;
                    return true;
                }
                if (!ReadEscape(out, open)) {
                    return false;
                }
                run = p_;
            } else if (b < 0x20) {
                // Raw bytes below 0x20, tab and newline included, are refused; they may appear
                // only escaped.
                return Fail(p_, UserText::JsonControlCharacter);
            } else if (b < 0x80) {
                ++p_;
            } else {
                const std::size_t length = ReadUtf8Character(s_, p_).length;
                if (length == 0) {
                    return Fail(p_, UserText::JsonNotUtf8);
                }
                p_ += length;
            }
        }
    }

    static int HexDigit(char c)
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

    // The code unit of "\uXXXX" at `at`, or -1 when the bytes there are not
    // one (cut short by the end of the text included).
    long UnitAt(std::size_t at) const
    {
        // The test by subtraction needs at to lie within the text. That holds for escape, and for
        // escape + 6, which is read only after UnitAt(escape) found six bytes.
        if (s_.size() - at < 6 || s_[at] != '\\' || s_[at + 1] != 'u') {
            return -1;
        }
        long unit = 0;
        for (std::size_t k = at + 2; k < at + 6; ++k) {
            const int digit = HexDigit(s_[k]);
            if (digit < 0) {
                return -1;
            }
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // At a backslash inside the string that opened at `open`.
    bool ReadEscape(std::string& out, std::size_t open)
    {
        const std::size_t escape = p_;
        // A backslash as the last byte means the string never closes.
        if (escape + 1 >= s_.size()) {
            return Fail(open, UserText::JsonMissingQuote);
        }
        const char kind = s_[escape + 1];
        if (kind != 'u') {
            static constexpr std::string_view Escaped = "\"\\/bfnrt";
            static constexpr std::string_view Meant = "\"\\/\b\f\n\r\t";
            const std::size_t which = Escaped.find(kind);
            if (which == std::string_view::npos) {
                return Fail(escape, UserText::JsonBadEscape);
            }
            // Meant holds, at the same position, the byte each escape letter stands for: n is the
            // sixth letter of Escaped, so it gives a newline.
            out += Meant[which];
            p_ += 2;
            return true;
        }
        const long unit = UnitAt(escape);
        if (unit < 0) {
            // Cut short by the end of the text, the string is what is unclosed.
            const bool cutShort = s_.find_first_not_of("0123456789abcdefABCDEF", escape + 2) == std::string_view::npos;
            return cutShort ? Fail(open, UserText::JsonMissingQuote) : Fail(escape, UserText::JsonBadEscape);
        }
        char32_t codePoint = static_cast<char32_t>(unit);
        std::size_t length = 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return Fail(escape, UserText::JsonLoneSurrogate);
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = UnitAt(escape + 6);
            if (low < 0xDC00 || low > 0xDFFF) {
                return Fail(escape, UserText::JsonLoneSurrogate);
            }
            codePoint =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            length = 12;
        }
        AppendUtf8(out, codePoint);
        p_ += length;
        return true;
    }

    std::string_view s_;
    std::size_t p_ = 0;
    ReadFailure failure_;
};

}  // namespace

ReadResult ReadJson(std::string_view utf8)
{
    Reader reader(utf8);
    try {
        // The reader is declared outside the try block, so its position is still there to report
        // after an allocation throws.
        return reader.Read();
    } catch (const std::bad_alloc&) {
        // Short enough to be held without allocating.
        return {std::nullopt, {reader.Position(), std::string(Utf8Text(UserText::JsonOutOfMemory))}};
    }
}

}  // namespace tamlo::json
