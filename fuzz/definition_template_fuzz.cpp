// A definition file's template on any bytes: the first byte picks the
// syntax ('D' dollars, anything else braces). What is read is well formed
// (no empty text piece, no two in a row), writes back to itself in the
// brace syntax, and writing is a fixpoint; a text with no opening character
// at all is one piece of text. A refusal always says something.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "services/definition_template.h"

namespace {

const std::vector<std::string>& RegexList()
{
    static const std::vector<std::string> list{"a(b)", "(?<n>c)"};
    return list;
}

bool IsWellFormed(const tamlo::DefinitionTemplate& read)
{
    bool previousWasText = false;
    for (const tamlo::TemplatePiece& piece : read.pieces) {
        if (!piece.placeholder && (piece.literal.empty() || previousWasText)) {
            return false;
        }
        if (piece.placeholder && !piece.literal.empty()) {
            return false;
        }
        previousWasText = !piece.placeholder;
    }
    return true;
}

// The braces syntax's text as plain text reads it: escapes undone.
std::string Unescaped(std::string_view text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool escape = text[at] == '\\' && at + 1 < text.size() &&
                            std::string_view("{}|\\").find(text[at + 1]) != std::string_view::npos;
        plain += text[escape ? ++at : at];
    }
    return plain;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto syntax = data[0] == 'D' ? tamlo::TemplateSyntax::Dollars : tamlo::TemplateSyntax::Braces;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const tamlo::TemplateReading reading = tamlo::ReadTemplate(text, syntax, RegexList());
    if (!reading.read) {
        FUZZ_CHECK(!reading.problem.empty());
        return 0;
    }
    FUZZ_CHECK(reading.problem.empty());
    FUZZ_CHECK(IsWellFormed(*reading.read));

    const std::string written = tamlo::WriteTemplate(*reading.read);
    const tamlo::TemplateReading again = tamlo::ReadTemplate(written, tamlo::TemplateSyntax::Braces);
    FUZZ_CHECK(again.read && *again.read == *reading.read);
    FUZZ_CHECK(tamlo::WriteTemplate(*again.read) == written);

    const char opening = syntax == tamlo::TemplateSyntax::Dollars ? '$' : '{';
    if (text.find(opening) == std::string_view::npos) {
        const std::string plain = syntax == tamlo::TemplateSyntax::Dollars ? std::string(text) : Unescaped(text);
        FUZZ_CHECK(reading.read->pieces.size() == (plain.empty() ? 0U : 1U));
        FUZZ_CHECK(plain.empty() || reading.read->pieces[0].literal == plain);
    }
    return 0;
}
