#pragma once

// The templates of a service definition file: literal text with
// placeholders, as in a request's address, its parameters, headers and body,
// and in the result and error texts. Files of version 14 and later write a
// placeholder in braces ({input}, {json:shortUrl}) and escape { } | \ with
// a backslash; earlier files write it between dollar signs ($input$,
// $json:shortUrl$) and name a regular expression by its place in the
// file's RegexList ($regex:1|2$ or $regex:1,2$). Both read to the same
// pieces.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamlo {

enum class PlaceholderKind {
    Input,        // the long address, as the user typed it
    Response,     // the reply's body
    ResponseUrl,  // the address the reply came from, after redirects
    Header,       // a reply header: its name
    Json,         // a value in the reply: its path
    Regex,        // a match in the reply: the pattern, then a group (number or name)
    Random,       // one of the choices, at random
    Select,       // one of the choices, as the user picks
    Prompt,       // what the user types: a title, then a default
    Base64,       // the argument in Base64
};

struct Placeholder {
    PlaceholderKind kind = PlaceholderKind::Input;
    std::vector<std::string> arguments;  // unescaped, in order

    friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

// Literal text (UTF-8) or a placeholder.
struct TemplatePiece {
    std::string literal;
    std::optional<Placeholder> placeholder;

    friend bool operator==(const TemplatePiece&, const TemplatePiece&) = default;
};

struct DefinitionTemplate {
    std::vector<TemplatePiece> pieces;  // no two literal pieces in a row, none empty

    bool IsEmpty() const { return pieces.empty(); }
    bool HasPlaceholder(PlaceholderKind kind) const;

    friend bool operator==(const DefinitionTemplate&, const DefinitionTemplate&) = default;
};

enum class TemplateSyntax {
    Braces,   // version 14 and later
    Dollars,  // before 14
};

struct TemplateReading {
    std::optional<DefinitionTemplate> read;
    std::string problem;  // UTF-8, when nothing was read: what is wrong, for the user
};

// `regexList`: the file's RegexList, which the dollar syntax's regex
// placeholders name by place (from 1).
TemplateReading ReadTemplate(std::string_view text, TemplateSyntax syntax,
                             const std::vector<std::string>& regexList = {});

// The template in the brace syntax, escaped so that ReadTemplate gives it back.
std::string WriteTemplate(const DefinitionTemplate& written);

}  // namespace tamlo
