/*
 * Keeps a code-page-936 copy of every user text and fills numbered markers into the UTF-8 ones.
 * ConvertAll converts each text by index into one static array, built before main through
 * ConvertedBeforeMain, so GbkText only indexes it and returns a reference that lasts the whole
 * program.
 */
#include "text/user_texts.h"

#include <array>
#include <cstddef>

#include "text/code_page.h"

namespace tamlo {

namespace {

// Counts on the enum running from 0 to LastUserText without gaps; a text added after LastUserText
// gets no slot.
constexpr std::size_t TextCount = static_cast<std::size_t>(LastUserText) + 1;

std::array<Text, TextCount> ConvertAll()
{
    std::array<Text, TextCount> converted;
    for (std::size_t index = 0; index < TextCount; ++index) {
        converted[index] = Utf8ToGbk(Text(Utf8Text(static_cast<UserText>(index))));
    }
    return converted;
}

// Memory that runs out before main ends the program: there is nothing yet to save.
const std::array<Text, TextCount>& Converted() noexcept
{
    static const std::array<Text, TextCount> converted = ConvertAll();
    return converted;
}

// Before main: no later call converts, or allocates.
[[maybe_unused]] const bool ConvertedBeforeMain = (Converted(), true);

}  // namespace

const Text& GbkText(UserText text) { return Converted()[static_cast<std::size_t>(text)]; }

std::string FillIn(UserText text, std::initializer_list<std::string_view> arguments)
{
    const std::string_view pattern = Utf8Text(text);
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const bool marker =
            pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' && pattern[at + 1] <= '9';
        // A marker with no matching argument yields arguments.size() and fails the test below:
        // with one argument, "%2" is copied unchanged.
        const auto argument = marker ? static_cast<std::size_t>(pattern[at + 1] - '1') : arguments.size();
        if (argument < arguments.size()) {
            filled += *(arguments.begin() + argument);
            ++at;
        } else {
            filled += pattern[at];
        }
    }
    return filled;
}

}  // namespace tamlo
