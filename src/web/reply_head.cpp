#include "web/reply_head.h"

#include <algorithm>

namespace tamlo::http {

namespace {

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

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
    return line.kind == HeadLine::Kind::Field && line.name.size() == name.size() &&
           std::equal(name.begin(), name.end(), line.name.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

}  // namespace tamlo::http
