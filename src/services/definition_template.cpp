/*
 * Parses a definition's text fields into templates, a sequence of literal pieces and typed
 * placeholders, and writes templates back out. Two syntaxes are read. Brace placeholders
 * {name:arg|arg} use backslash escapes. Dollar placeholders $name:arg|arg$ have no escapes, and
 * $regex:N|G$ points into a RegexList. Both readers find names the same way, merge neighbouring
 * text into one literal piece, and pass each placeholder through MakePlaceholder, which checks its
 * name against KindNames and then its arguments. The first problem ends reading with a user-facing
 * message. WriteTemplate always writes the brace syntax, escaping the characters the brace reader
 * treats specially.
 */
#include "services/definition_template.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

#include "services/json_path.h"
#include "text/ascii.h"

namespace tamlo {

namespace {

struct KindName {
    std::string_view name;
    PlaceholderKind kind;
    std::size_t fewestArguments;
    std::size_t mostArguments;
};

// The ceiling that stands for "any number" of arguments in the table below.
constexpr std::size_t Many = 1000;

// Names are lowercase and are matched after LowerAscii. The two counts bound how many arguments a
// placeholder takes, with 0 and 0 meaning none; regex takes a pattern and an optional group.
constexpr KindName KindNames[] = {
    {"input", PlaceholderKind::Input, 0, 0},
    {"response", PlaceholderKind::Response, 0, 0},
    {"responseurl", PlaceholderKind::ResponseUrl, 0, 0},
    {"header", PlaceholderKind::Header, 1, 1},
    {"json", PlaceholderKind::Json, 1, 1},
    {"regex", PlaceholderKind::Regex, 1, 2},
    {"random", PlaceholderKind::Random, 1, Many},
    {"select", PlaceholderKind::Select, 1, Many},
    {"prompt", PlaceholderKind::Prompt, 1, 2},
    {"base64", PlaceholderKind::Base64, 1, 1},
};

// A placeholder's name: letters, then letters or digits (base64).
bool IsNameCharacter(char c, bool first)
{
    // Digits are allowed only after the first character, so "base64" is one name while "{1}" and
    // "$5" are never placeholders.
    const auto byte = static_cast<unsigned char>(c);
    return IsAsciiLetter(byte) || (!first && IsAsciiDigit(byte));
}

// The end of the name that starts after `open`; `open + 1` when there is none.
std::size_t NameEnd(std::string_view text, std::size_t open)
{
    // For "{json:a}" with open at 0 the result is 5, the colon. For "{ x}" it is 1, meaning no
    // name.
    std::size_t at = open + 1;
    while (at < text.size() && IsNameCharacter(text[at], at == open + 1)) {
        ++at;
    }
    return at;
}

struct Reading {
    std::optional<DefinitionTemplate> read;
    std::string problem;
};

Reading Refuse(std::string problem) { return {std::nullopt, std::move(problem)}; }

// Text following a literal piece is appended to it, so literal pieces never stand next to each
// other, and empty text adds no piece.
void AddLiteral(DefinitionTemplate& into, std::string_view text)
{
    if (text.empty()) {
        return;
    }
    if (!into.pieces.empty() && !into.pieces.back().placeholder) {
        into.pieces.back().literal += text;
    } else {
        into.pieces.push_back({std::string(text), std::nullopt});
    }
}

// Checks the arguments of a placeholder whose name is known; empty when they do.
std::string ArgumentProblem(const KindName& kind, const std::vector<std::string>& arguments, std::string_view shown)
{
    // The count is checked first; an argument-free kind such as input gets its own message for
    // "{input:x}". Then header and regex need a non-empty first argument, and json's must parse as
    // a path.
    if (arguments.size() < kind.fewestArguments || arguments.size() > kind.mostArguments) {
        if (kind.mostArguments == 0) {
            return "占位符 " + std::string(shown) + " 不带参数";
        }
        return "占位符 " + std::string(shown) + " 的参数个数不对";
    }
    if (kind.kind == PlaceholderKind::Header && arguments[0].empty()) {
        return "占位符 " + std::string(shown) + " 缺少回复头的名称";
    }
    if (kind.kind == PlaceholderKind::Json && !ReadJsonPath(arguments[0])) {
        return "占位符 " + std::string(shown) + " 的 JSON 路径无法识别";
    }
    if (kind.kind == PlaceholderKind::Regex && arguments[0].empty()) {
        return "占位符 " + std::string(shown) + " 缺少正则表达式";
    }
    return {};
}

// A placeholder from its name and raw arguments (already split and unescaped).
Reading MakePlaceholder(DefinitionTemplate& into, std::string_view name, std::vector<std::string> arguments,
                        std::string_view shown)
{
    // The name is matched without case, so "{JSON:a}" is json. Only the kind is stored, so the
    // original spelling is lost. Two names known to the format but not to this program are refused
    // with their own reasons before the table lookup.
    const std::string lower = LowerAscii(name);
    if (lower == "xml") {
        return Refuse("不支持占位符 " + std::string(shown) + "（XPath）");
    }
    if (lower == "filename") {
        return Refuse("占位符 " + std::string(shown) + " 只用于上传文件，缩短网址用不到");
    }
    const auto* found = std::find_if(std::begin(KindNames), std::end(KindNames),
                                     [&lower](const KindName& kind) { return kind.name == lower; });
    if (found == std::end(KindNames)) {
        return Refuse("不认识的占位符 " + std::string(shown));
    }
    if (std::string problem = ArgumentProblem(*found, arguments, shown); !problem.empty()) {
        return Refuse(std::move(problem));
    }
    // A placeholder piece carries an empty literal.
    into.pieces.push_back({std::string(), Placeholder{found->kind, std::move(arguments)}});
    return {};
}

bool IsBraceEscapable(char c) { return c == '{' || c == '}' || c == '|' || c == '\\'; }

// After an opening brace or dollar sign: a name, then ':', the closing
// character or the end of the text (a placeholder left open). Anything else
// (a JSON body's own braces, a price in dollars) leaves it as text.
bool StartsPlaceholder(std::string_view text, std::size_t open, char close)
{
    // "{\"a\":1}" stays text because a quote follows the brace, and so does "$price in", because a
    // space follows the name. "{x" at the very end counts as a placeholder and is later refused as
    // unclosed.
    const std::size_t at = NameEnd(text, open);
    return at > open + 1 && (at == text.size() || text[at] == ':' || text[at] == close);
}

Reading ReadBraces(std::string_view text)
{
    DefinitionTemplate read;
    std::string literal;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Outside placeholders, "\{" gives a literal '{'; a backslash before any other character
        // is kept as text.
        if (c == '\\' && at + 1 < text.size() && IsBraceEscapable(text[at + 1])) {
            literal += text[at + 1];
            at += 2;
            continue;
        }
        if (c != '{' || !StartsPlaceholder(text, at, '}')) {
            literal += c;
            ++at;
            continue;
        }
        AddLiteral(read, literal);
        literal.clear();
        const std::size_t open = at;
        const std::size_t nameEnd = NameEnd(text, open);
        const std::string_view name = text.substr(open + 1, nameEnd - open - 1);
        std::vector<std::string> arguments;
        at = nameEnd;
        // The name ran to the end of the text, so the placeholder never closes.
        if (at == text.size()) {
            return Refuse("占位符 {" + std::string(name) + " 没有用 } 结束");
        }
        // A colon always opens a first argument, so "{regex:}" carries one empty argument, which
        // ArgumentProblem then refuses; each '|' opens another.
        if (text[at] == ':') {
            arguments.emplace_back();
            ++at;
            while (at < text.size() && text[at] != '}') {
                if (text[at] == '\\' && at + 1 < text.size() && IsBraceEscapable(text[at + 1])) {
                    arguments.back() += text[at + 1];
                    at += 2;
                } else if (text[at] == '|') {
                    arguments.emplace_back();
                    ++at;
                } else if (text[at] == '{') {
                    return Refuse("占位符 {" + std::string(name) + ":…} 的参数里的 { 要写成 \\{");
                } else {
                    // Any other backslash is the argument's own (a pattern's \d).
                    arguments.back() += text[at++];
                }
            }
            if (at >= text.size()) {
                return Refuse("占位符 {" + std::string(name) + ":… 没有用 } 结束");
            }
        }
        // StartsPlaceholder only lets the name end at ':', '}' or the end, and both branches above
        // stop on the '}', so this steps past it.
        ++at;  // the closing brace
        // Messages show a placeholder with its arguments hidden, such as "{json:…}".
        const std::string shown = "{" + std::string(name) + (arguments.empty() ? "}" : ":…}");
        if (Reading made = MakePlaceholder(read, name, std::move(arguments), shown); !made.problem.empty()) {
            return made;
        }
    }
    AddLiteral(read, literal);
    return {std::move(read), {}};
}

std::vector<std::string> Split(std::string_view text, std::string_view separators)
{
    // Starts with one empty part, so "" gives [""] and "a||b" gives ["a", "", "b"]; parts[0]
    // always exists.
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// $regex:N|G$ names the N-th pattern of RegexList (from 1) and its group G.
Reading MakeListedRegex(DefinitionTemplate& into, std::string_view arguments, const std::vector<std::string>& regexList,
                        std::string_view shown)
{
    // Both '|' and ',' separate. "2|1" gives the second listed pattern with group "1". "0", "x"
    // and "1|2|3" are refused, and a number past the list's end gets its own message.
    const std::vector<std::string> parts = Split(arguments, "|,");
    std::size_t place = 0;
    const std::string& number = parts[0];
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), place);
    if (parts.size() > 2 || error != std::errc() || end != number.data() + number.size() || place == 0) {
        return Refuse("占位符 " + std::string(shown) + " 要写成 $regex:序号|组$");
    }
    if (place > regexList.size()) {
        return Refuse("占位符 " + std::string(shown) + " 指向 RegexList 里没有的第 " + number + " 个表达式");
    }
    std::vector<std::string> converted{regexList[place - 1]};
    if (parts.size() == 2) {
        converted.push_back(parts[1]);
    }
    return MakePlaceholder(into, "regex", std::move(converted), shown);
}

Reading ReadDollars(std::string_view text, const std::vector<std::string>& regexList)
{
    DefinitionTemplate read;
    std::string literal;
    std::size_t at = 0;
    while (at < text.size()) {
        // This syntax has no escapes: '$' opens a placeholder only when a name follows, then ':',
        // '$' or the end.
        if (text[at] != '$' || !StartsPlaceholder(text, at, '$')) {
            literal += text[at++];
            continue;
        }
        AddLiteral(read, literal);
        literal.clear();
        // The next '$' anywhere closes the placeholder, so no argument can hold a '$'.
        const std::size_t close = text.find('$', at + 1);
        if (close == std::string_view::npos) {
            const std::string_view name = text.substr(at + 1, NameEnd(text, at) - at - 1);
            return Refuse("占位符 $" + std::string(name) + "… 没有用 $ 结束");
        }
        const std::string_view inner = text.substr(at + 1, close - at - 1);
        const std::size_t colon = inner.find(':');
        const std::string_view name = inner.substr(0, colon);
        const std::string shown = "$" + std::string(name) + (colon == std::string_view::npos ? "$" : ":…$");
        Reading made;
        // The listed form is used only with a colon. A bare "$regex$" goes through MakePlaceholder
        // with no arguments and is refused by the count check.
        if (colon != std::string_view::npos && LowerAscii(name) == "regex") {
            made = MakeListedRegex(read, inner.substr(colon + 1), regexList, shown);
        } else {
            made = MakePlaceholder(
                read, name,
                colon == std::string_view::npos ? std::vector<std::string>{} : Split(inner.substr(colon + 1), "|"),
                shown);
        }
        if (!made.problem.empty()) {
            return made;
        }
        at = close + 1;
    }
    AddLiteral(read, literal);
    return {std::move(read), {}};
}

// A kind that is not in the table gives an empty name.
std::string_view NameOf(PlaceholderKind kind)
{
    for (const KindName& known : KindNames) {
        if (known.kind == kind) {
            return known.name;
        }
    }
    return {};
}

std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (IsBraceEscapable(c)) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace

bool DefinitionTemplate::HasPlaceholder(PlaceholderKind kind) const
{
    return std::any_of(pieces.begin(), pieces.end(), [kind](const TemplatePiece& piece) {
        return piece.placeholder && piece.placeholder->kind == kind;
    });
}

// The RegexList is consulted only by the dollar syntax.
TemplateReading ReadTemplate(std::string_view text, TemplateSyntax syntax, const std::vector<std::string>& regexList)
{
    Reading reading = syntax == TemplateSyntax::Braces ? ReadBraces(text) : ReadDollars(text, regexList);
    return {std::move(reading.read), std::move(reading.problem)};
}

// A json placeholder with argument "a|b" is written "{json:a\|b}", literal "{x}" is written
// "\{x\}", and a placeholder with no arguments is written "{input}".
std::string WriteTemplate(const DefinitionTemplate& written)
{
    std::string text;
    for (const TemplatePiece& piece : written.pieces) {
        if (!piece.placeholder) {
            text += Escaped(piece.literal);
            continue;
        }
        text += '{';
        text += NameOf(piece.placeholder->kind);
        for (std::size_t index = 0; index < piece.placeholder->arguments.size(); ++index) {
            text += index == 0 ? ':' : '|';
            text += Escaped(piece.placeholder->arguments[index]);
        }
        text += '}';
    }
    return text;
}

}  // namespace tamlo
