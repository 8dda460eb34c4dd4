#pragma once

// One number of a JSON text: the grammar of RFC 8259, then the nearest
// double. A number beyond the largest double is refused rather than made
// infinite (no JSON text can hold infinity); one too small for a double
// becomes zero of its sign, as every JSON reader makes it.

#include <cstddef>
#include <string_view>

namespace tamlo::json {

struct NumberRead {
    enum class Outcome { Read, Malformed, OutOfRange };
    Outcome outcome = Outcome::Malformed;
    // Read, OutOfRange: one past the number. Malformed: the byte the grammar
    // cannot take there (the end of the text when it ran out).
    std::size_t end = 0;
    double value = 0;
};

// The number that begins at `at` ('-' or a digit there, or it is malformed).
NumberRead ReadNumber(std::string_view text, std::size_t at);

}  // namespace tamlo::json
