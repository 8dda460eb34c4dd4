// A line of a reply's head, as any server may send it: the kind follows from
// the text alone, the text is the line without its final CR and LF bytes,
// and a field's name and value are the blank-trimmed parts around the first
// ":" - views inside the input, never bytes of their own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "web/reply_head.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool Inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool Trimmed(std::string_view part) { return part.empty() || (!IsBlank(part.front()) && !IsBlank(part.back())); }

// `part` is `piece` without blanks around it.
bool IsTrimmedFrom(std::string_view part, std::string_view piece)
{
    const std::size_t first = piece.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return part.empty();
    }
    return part == piece.substr(first, piece.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const tamlo::http::HeadLine line = tamlo::http::ReadHeadLine(raw);
    using Kind = tamlo::http::HeadLine::Kind;

    FUZZ_CHECK(line.text.data() == raw.data() || raw.empty());
    FUZZ_CHECK(raw.starts_with(line.text));
    FUZZ_CHECK(raw.substr(line.text.size()).find_first_not_of("\r\n") == std::string_view::npos);
    FUZZ_CHECK(!line.text.ends_with('\r') && !line.text.ends_with('\n'));
    FUZZ_CHECK((line.kind == Kind::End) == line.text.empty());
    FUZZ_CHECK((line.kind == Kind::Status) == line.text.starts_with("HTTP/"));

    FUZZ_CHECK(Inside(line.name, line.text) && Inside(line.value, line.text));
    FUZZ_CHECK(Trimmed(line.name) && Trimmed(line.value));
    FUZZ_CHECK(line.name.find(':') == std::string_view::npos);
    if (line.kind != Kind::Field) {
        FUZZ_CHECK(line.name.empty() && line.value.empty());
        return 0;
    }
    const std::size_t colon = line.text.find(':');
    if (colon == std::string_view::npos) {
        FUZZ_CHECK(IsTrimmedFrom(line.name, line.text) && line.value.empty());
    } else {
        FUZZ_CHECK(IsTrimmedFrom(line.name, line.text.substr(0, colon)));
        FUZZ_CHECK(IsTrimmedFrom(line.value, line.text.substr(colon + 1)));
    }
    return 0;
}
