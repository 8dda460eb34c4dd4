#pragma once

// What the strict reader should make of a text, worked out without its
// code: nlohmann::json (ordered_json, which keeps the members' order) judges
// the grammar and gives the tree, and the reader's own rules are applied on
// top of it explicitly, each as a class of its own:
//  - a byte order mark at the start: nlohmann skips one, the reader refuses
//    it (its caller strips one where it allows it);
//  - arrays and objects nested deeper than the limit: nlohmann takes them;
//  - a \u escape of a lone surrogate, and a number beyond a double: the
//    grammar of RFC 8259 allows both, and nlohmann refuses both, as the
//    reader does; the judge still tells them from a grammar fault, so that
//    the reader's reason can be checked.
// One fault of nlohmann's is worked around: it takes a zero byte outside a
// string as the end of the input (for C strings), where the grammar allows
// a zero byte nowhere, raw.
// Shared by the differential test and the fuzz target.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "json/json_reader.h"
#include "json/json_value.h"
#include "json_reference.h"

namespace tamlo::json::judge {

enum class Verdict {
    Accept,
    Grammar,        // not JSON by the grammar
    ByteOrderMark,  // nlohmann's reading aside, the reader refuses it
    LoneSurrogate,  // grammatical, but a string holds a lone surrogate escape
    OutOfRange,     // grammatical, but a number is beyond a double
    SurrogateAndRange,
    TooDeep,  // nlohmann takes it, the reader refuses it
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// nlohmann reads "-0" as the integer 0, whose sign is lost; "-0.0" is the
// double -0, as the reader has it. Each "-0" number (a minus that begins a
// number, so not an exponent's, and a zero that ends it) gets ".0", outside
// strings, which changes no text's validity: in a valid text the scan below
// knows where strings are, and in an invalid one the fault stays where it
// was (".0" goes only where the number could end anyway).
inline std::string NegativeZeroAsDouble(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        if (inString) {
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '-' && (i == 0 || (text[i - 1] != 'e' && text[i - 1] != 'E')) && i + 1 < text.size() &&
                   text[i + 1] == '0') {
            const std::size_t after = i + 2;
            if (after == text.size() ||
                (!IsDigit(text[after]) && text[after] != '.' && text[after] != 'e' && text[after] != 'E')) {
                out += "0.0";
                ++i;
            }
        }
    }
    return out;
}

// Every \u escape of a surrogate becomes \u0041: a text nlohmann refuses
// only for lone surrogates is taken after this.
inline std::string WithoutSurrogateEscapes(std::string_view text)
{
    auto isHex = [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const bool escape = text[i + 1] == 'u' && i + 5 < text.size() && isHex(text[i + 2]) && isHex(text[i + 3]) &&
                                isHex(text[i + 4]) && isHex(text[i + 5]);
            const std::size_t length = escape ? 6 : 2;
            const bool surrogate = escape && (text[i + 2] == 'd' || text[i + 2] == 'D') &&
                                   std::string_view("89abcdefABCDEF").find(text[i + 3]) != std::string::npos;
            out += surrogate ? std::string_view("\\u0041") : text.substr(i, length);
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Each run of two or more digits becomes its first digit and '1': a
// leading zero stays one, and no number is beyond a double. Escapes are
// copied as they are.
inline std::string ShortenDigitRuns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const std::size_t length = text[i + 1] == 'u' ? std::min<std::size_t>(6, text.size() - i) : 2;
            out += text.substr(i, length);
            i += length;
        } else if (IsDigit(text[i])) {
            std::size_t end = i;
            while (end < text.size() && IsDigit(text[end])) {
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

// The verdict on `text`, and when it is Accept, nlohmann's tree in `tree`.
inline Verdict Judge(std::string_view text, int maxNesting, nlohmann::ordered_json& tree)
{
    using nlohmann::ordered_json;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        return Verdict::ByteOrderMark;
    }
    if (text.find('\0') != std::string_view::npos) {
        return Verdict::Grammar;
    }
    const std::string forNlohmann = NegativeZeroAsDouble(text);
    tree = ordered_json::parse(forNlohmann, nullptr, false);
    if (tree.is_discarded()) {
        const std::string paired = WithoutSurrogateEscapes(forNlohmann);
        if (ordered_json::accept(paired)) {
            return Verdict::LoneSurrogate;
        }
        if (ordered_json::accept(ShortenDigitRuns(forNlohmann))) {
            return Verdict::OutOfRange;
        }
        if (ordered_json::accept(ShortenDigitRuns(paired))) {
            return Verdict::SurrogateAndRange;
        }
        return Verdict::Grammar;
    }
    return reference::NestingDepth(forNlohmann) > maxNesting ? Verdict::TooDeep : Verdict::Accept;
}

// The canonical text (json_reader.h's WriteJson) of nlohmann's tree, written
// here without the reader's code: integers as the double they read as.
inline void WriteCanonical(std::string& out, const nlohmann::ordered_json& value)
{
    auto writeNumber = [&out](double number) {
        std::array<char, 32> buffer{};
        out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr);
    };
    auto writeString = [&out](const std::string& text) {
        out += '"';
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            const std::string_view shortForm = b == '"'    ? "\\\""
                                               : b == '\\' ? "\\\\"
                                               : b == 0x08 ? "\\b"
                                               : b == 0x0C ? "\\f"
                                               : b == 0x0A ? "\\n"
                                               : b == 0x0D ? "\\r"
                                               : b == 0x09 ? "\\t"
                                                           : "";
            if (!shortForm.empty()) {
                out += shortForm;
            } else if (b < 0x20) {
                out += "\\u00";
                out += "0123456789abcdef"[b / 16];
                out += "0123456789abcdef"[b % 16];
            } else {
                out += c;
            }
        }
        out += '"';
    };
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::null: out += "null"; break;
    case Type::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Type::number_integer: writeNumber(static_cast<double>(value.get<std::int64_t>())); break;
    case Type::number_unsigned: writeNumber(static_cast<double>(value.get<std::uint64_t>())); break;
    case Type::number_float: writeNumber(value.get<double>()); break;
    case Type::string: writeString(value.get<std::string>()); break;
    case Type::array: {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i == 0 ? "" : ",";
            WriteCanonical(out, value[i]);
        }
        out += ']';
        break;
    }
    case Type::object: {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.items()) {
            out += first ? "" : ",";
            first = false;
            writeString(name);
            out += ':';
            WriteCanonical(out, member);
        }
        out += '}';
        break;
    }
    default: out += "?";  // binary or discarded: never from parsing text
    }
}

inline std::string Canonical(const nlohmann::ordered_json& value)
{
    std::string out;
    WriteCanonical(out, value);
    return out;
}

// The reader's value as nlohmann holds the same text: of repeated names,
// one member, at the place of the first and with the value of the last.
inline Value AsNlohmannKeepsIt(const Value& value)
{
    if (value.IsArray()) {
        Value::Array items;
        for (const Value& item : value.AsArray()) {
            items.push_back(AsNlohmannKeepsIt(item));
        }
        return Value(std::move(items));
    }
    if (!value.IsObject()) {
        return value;
    }
    Value::Object members;
    std::unordered_map<std::string, std::size_t> place;
    for (const auto& [name, member] : value.AsObject()) {
        const auto [at, added] = place.emplace(name, members.size());
        if (added) {
            members.emplace_back(name, AsNlohmannKeepsIt(member));
        } else {
            members[at->second].second = AsNlohmannKeepsIt(member);
        }
    }
    return Value(std::move(members));
}

// Bytes as printable ASCII, for a message.
inline std::string Hex(std::string_view bytes)
{
    static constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += Digits[b >> 4];
            out += Digits[b & 15];
        }
    }
    return out;
}

inline const char* Name(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accept: return "taken";
    case Verdict::Grammar: return "refused by the grammar";
    case Verdict::ByteOrderMark: return "refused: byte order mark";
    case Verdict::LoneSurrogate: return "refused: lone surrogate escape";
    case Verdict::OutOfRange: return "refused: number beyond a double";
    case Verdict::SurrogateAndRange: return "refused: lone surrogate and number beyond a double";
    case Verdict::TooDeep: return "refused: nested too deep";
    }
    return "?";
}

// Where one of the reader's own rules is a text's only fault, the reason it
// must give ("" where the class allows more than one).
inline std::string_view ReasonOfTheRule(Verdict verdict)
{
    switch (verdict) {
    case Verdict::LoneSurrogate: return "不成对的代理项";
    case Verdict::OutOfRange: return "数字超出范围";
    case Verdict::TooDeep: return "嵌套太深";
    case Verdict::ByteOrderMark: return "不是有效的值";  // U+FEFF is a character, not a value
    default: return "";
    }
}

// What is wrong with the reader's answer to `text` (judged `verdict`, and
// read as `tree` when accepted), or "" when it is right:
// acceptance as judged, the same tree, a failure inside the text with a
// reason, and where one of the reader's own rules is the only fault, its
// reason.
inline std::string Disagreement(std::string_view text, const ReadResult& read, Verdict verdict,
                                const nlohmann::ordered_json& tree)
{
    if (verdict == Verdict::Accept) {
        if (!read.value) {
            return "refused at " + std::to_string(read.failure.offset) + " (" + read.failure.reason +
                   "), the judge takes it";
        }
        const std::string mine = WriteJson(AsNlohmannKeepsIt(*read.value));
        const std::string theirs = Canonical(tree);
        return mine == theirs ? "" : "read as " + Hex(mine) + ", the judge reads " + Hex(theirs);
    }
    if (read.value) {
        return std::string("taken as ") + Hex(WriteJson(*read.value)) + ", the judge says " + Name(verdict);
    }
    if (read.failure.offset > text.size() || read.failure.reason.empty()) {
        return "a failure at " + std::to_string(read.failure.offset) + " with reason \"" + read.failure.reason + "\"";
    }
    const std::string_view expected = ReasonOfTheRule(verdict);
    if (!expected.empty() && read.failure.reason != expected) {
        return "refused for \"" + read.failure.reason + "\", the judge says " + Name(verdict);
    }
    return "";
}

}  // namespace tamlo::json::judge
