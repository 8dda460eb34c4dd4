/*
 * Turns the text of a {json:…} path into a list of steps, each a member name or an array place.
 * ReadJsonPath walks the text from left to right. It takes an optional leading '$' or a bare first
 * name, then any run of ".name" and "[…]" parts. ReadBracket reads both the quoted-name and the
 * numeric bracket and adds to the same step list. Text that fits none of these forms gives
 * nothing.
 */
#include "services/json_path.h"

#include <utility>

namespace tamlo {

namespace {

// Places past this are no array a reply holds; keeps the sum from overflowing.
constexpr std::size_t MaxPlaceDigits = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A bare name runs to the next '.' or '['.
std::size_t BareNameEnd(std::string_view text, std::size_t at)
{
    const std::size_t end = text.find_first_of(".[", at);
    return end == std::string_view::npos ? text.size() : end;
}

// Reads "[…]" from `at` (on the '['); returns the position after it, or npos.
std::size_t ReadBracket(std::string_view text, std::size_t at, std::vector<JsonPathStep>& steps)
{
    std::size_t next = at + 1;
    if (next < text.size() && (text[next] == '\'' || text[next] == '"')) {
        const char quote = text[next++];
        std::string name;
        while (next < text.size() && text[next] != quote) {
            if (text[next] == '\\' && next + 1 < text.size()) {
                ++next;  // \' \" \\ stand for the character itself
            }
            name += text[next++];
        }
        // An unclosed quote leaves next at the end of the text. The closing quote must be followed
        // at once by ']', and "['']" is refused.
        if (next + 1 >= text.size() || text[next + 1] != ']' || name.empty()) {
            return std::string_view::npos;
        }
        steps.emplace_back(std::move(name));
        return next + 2;
    }
    std::size_t place = 0;
    const std::size_t first = next;
    // No more than MaxPlaceDigits digits are read. In "[1234567890]" the loop stops on the tenth
    // digit, finds no ']' there and fails before the sum can overflow.
    while (next < text.size() && IsDigit(text[next]) && next - first < MaxPlaceDigits) {
        place = place * 10 + static_cast<std::size_t>(text[next++] - '0');
    }
    if (next == first || next >= text.size() || text[next] != ']') {
        return std::string_view::npos;
    }
    steps.emplace_back(place);
    return next + 1;
}

}  // namespace

std::optional<std::vector<JsonPathStep>> ReadJsonPath(std::string_view text)
{
    std::vector<JsonPathStep> steps;
    std::size_t at = 0;
    // A "$" alone reads no step and, like empty text, ends with nothing at the check for no steps.
    const bool fromRoot = !text.empty() && text[0] == '$';
    if (fromRoot) {
        at = 1;
    } else if (!text.empty() && text[0] != '[') {
        const std::size_t end = BareNameEnd(text, 0);
        if (end == 0) {
            return std::nullopt;
        }
        steps.emplace_back(std::string(text.substr(0, end)));
        at = end;
    }
    while (at < text.size()) {
        if (text[at] == '.') {
            const std::size_t end = BareNameEnd(text, at + 1);
            // "a..b" or a trailing '.' leaves an empty name here.
            if (end == at + 1) {
                return std::nullopt;
            }
            steps.emplace_back(std::string(text.substr(at + 1, end - at - 1)));
            at = end;
        } else if (text[at] == '[') {
            at = ReadBracket(text, at, steps);
            if (at == std::string_view::npos) {
                return std::nullopt;
            }
        } else {
            // Anything else after a step, as the 'x' in "$x" or "a[0]x", makes the text no path.
            return std::nullopt;
        }
    }
    if (steps.empty()) {
        return std::nullopt;
    }
    return steps;
}

}  // namespace tamlo
