/*
 * Turns a Value into compact JSON text with no white space. Write walks the value recursively and
 * appends to one output string, with WriteNumber and WriteString handling the scalar forms. Arrays
 * and objects keep their stored order, repeated member names included.
 */
#include <array>
#include <charconv>
#include <cmath>

#include "json/json_reader.h"

namespace tamlo::json {

namespace {

void WriteNumber(std::string& out, double number)
{
    // NaN and the infinities have no JSON form, so they are written as null and would not read
    // back as the same value.
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // The shortest form that reads back to the same double; it is always a
    // JSON number ("1e+21", "5e-324", "-0").
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    out.append(buffer.data(), written.ptr);
}

void WriteString(std::string& out, const std::string& text)
{
    // Digit k of this table is the lowercase hex digit for the nibble value k.
    static constexpr std::string_view HexDigits = "0123456789abcdef";
    out += '"';
    // Works byte by byte. Bytes from 0x80 up are copied unchanged, so multi-byte UTF-8 passes
    // through as it is, and '/' is not escaped.
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20) {
                out += "\\u00";
                out += HexDigits[b >> 4];
                out += HexDigits[b & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// As deep as the value: the reader's values are at most MaxReadNesting deep.
void Write(std::string& out, const Value& value)
{
    switch (value.GetKind()) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Bool: out += value.AsBool() ? "true" : "false"; break;
    case Value::Kind::Number: WriteNumber(out, value.AsNumber()); break;
    case Value::Kind::String: WriteString(out, value.AsString()); break;
    case Value::Kind::Array: {
        out += '[';
        // The separator is empty before the first item, so no comma comes ahead of it or after the
        // last one.
        const char* separator = "";
        for (const Value& item : value.AsArray()) {
            out += separator;
            Write(out, item);
            separator = ",";
        }
        out += ']';
        break;
    }
    case Value::Kind::Object: {
        out += '{';
        const char* separator = "";
        for (const auto& [name, item] : value.AsObject()) {
            out += separator;
            WriteString(out, name);
            out += ':';
            Write(out, item);
            separator = ",";
        }
        out += '}';
        break;
    }
    }
}

}  // namespace

std::string WriteJson(const Value& value)
{
    std::string out;
    Write(out, value);
    return out;
}

}  // namespace tamlo::json
