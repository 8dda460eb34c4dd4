#pragma once

// One line of a reply's head, as libcurl hands it over (line end included):
// the status line, a header field, or the empty line that ends the head.
// Servers are outside input: any bytes give a result, views into `raw`.

#include <string_view>

namespace tamlo::http {

struct HeadLine {
    enum class Kind { Status, Field, End };
    Kind kind = Kind::End;
    // The line without the CR and LF bytes at its end.
    std::string_view text;
    // Field: the bytes before the first ":" and after it, blanks (space,
    // tab) around each removed. A line without ":" is all name.
    std::string_view name;
    std::string_view value;
};

HeadLine ReadHeadLine(std::string_view raw);

// Header names compare without regard to ASCII case.
bool IsHeaderNamed(const HeadLine& line, std::string_view name);

}  // namespace tamlo::http
