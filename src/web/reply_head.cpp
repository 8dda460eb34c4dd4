/*
 * Classifies one reply head line as status, header field or closing blank line; name, value and
 * text view the caller's bytes, so those must outlive the result.
 */
#include "web/reply_head.h"

#include "text/ascii.h"

namespace tamlo::http {

HeadLine ReadHeadLine(std::string_view raw)
{
    HeadLine line;
    while (raw.ends_with('\n') || raw.ends_with('\r')) {
        raw.remove_suffix(1);
    }
    line.text = raw;
    if (raw.empty()) {
        line.kind = HeadLine::Kind::End;
    } else if (raw.starts_with("HTTP/")) {
        line.kind = HeadLine::Kind::Status;
    } else {
        line.kind = HeadLine::Kind::Field;
        const std::size_t colon = raw.find(':');
        line.name = TrimBlanks(raw.substr(0, colon));
        line.value = colon == std::string_view::npos ? std::string_view() : TrimBlanks(raw.substr(colon + 1));
    }
    return line;
}

bool IsHeaderNamed(const HeadLine& line, std::string_view name)
{
    return line.kind == HeadLine::Kind::Field && EqualsNoCase(line.name, name);
}

}  // namespace tamlo::http
