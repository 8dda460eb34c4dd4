#pragma once

// The strict reader of JSON that comes from outside (files users hand the
// program), UTF-8 in, a value tree out. It takes exactly one JSON text by
// RFC 8259 with optional white space around it, and refuses:
//  - bytes that are not UTF-8 (overlong forms, encoded surrogates, anything
//    above U+10FFFF), inside strings and out; a byte order mark as well,
//    which the caller strips if it allows one;
//  - a \u escape of a lone surrogate, which no UTF-8 string can hold;
//  - a number beyond the range of a double;
//  - arrays and objects nested deeper than MaxReadNesting.
// No exception leaves it: memory running out is a failure like the others.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace tamlo::json {

inline constexpr int MaxReadNesting = 64;

// Where the text stopped being readable, and why, as a short phrase for the
// user (UTF-8, from the catalogue of user texts).
struct ReadFailure {
    std::size_t offset = 0;  // in bytes from the start of the input
    std::string reason;
};

// Either a value, or (value empty) the failure.
struct ReadResult {
    std::optional<Value> value;
    ReadFailure failure;
};

ReadResult ReadJson(std::string_view utf8);

// The canonical text of a value: no white space, members in their order,
// strings escaped only where JSON requires (quote, backslash, control
// characters), numbers in the shortest form that reads back to the same
// double. For tests, logs and fuzzing. A number that is not finite (only a
// value built by hand can hold one) is written null, as JSON.stringify does;
// a string's bytes are written as they are.
std::string WriteJson(const Value& value);

}  // namespace tamlo::json
