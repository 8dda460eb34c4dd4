/*
 * Fills the templates of a service definition into text. QuestionsOf first gathers the distinct
 * Prompt and Select placeholders of a definition so that they can be asked. A TemplateEvaluator
 * then takes the input, those answers and, once there is one, the reply. Evaluate turns each piece
 * into text and escapes placeholder values for where they go. Placeholders that read the reply
 * give empty text while there is no reply, and the reply's parsed JSON is kept after its first
 * use.
 */
#include "services/template_evaluation.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "services/bounded_regex.h"
#include "services/json_path.h"
#include "text/ascii.h"

namespace tamlo {

namespace {

constexpr std::string_view Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes)
{
    std::string encoded;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t index = 0; index < 3; ++index) {
            group = group << 8 | (index < left ? static_cast<unsigned char>(bytes[at + index]) : 0U);
        }
        for (std::size_t index = 0; index < 4; ++index) {
            // A group of `left` bytes gives left + 1 characters and is padded with '='. For
            // example, "M" (0x4D) makes the group 0x4D0000 and gives "TQ==".
            encoded += index <= left ? Base64Alphabet[group >> (18 - 6 * index) & 0x3F] : '=';
        }
    }
    return encoded;
}

std::string JsonEscaped(std::string_view text)
{
    constexpr std::string_view Hex = "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20) {
            escaped += "\\u00";
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string XmlEscaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Inserted(std::string_view value, InsertAs insertAs)
{
    switch (insertAs) {
    case InsertAs::Text: return std::string(value);
    case InsertAs::UrlComponent: return PercentEncoded(value);
    case InsertAs::Json: return JsonEscaped(value);
    case InsertAs::Xml: return XmlEscaped(value);
    }
    return std::string(value);
}

// A value of the reply as text: strings as they are, anything else as JSON.
std::string AsText(const json::Value& value)
{
    switch (value.GetKind()) {
    // A JSON null gives empty text. The number 2 gives "2", and an object gives its JSON text.
    case json::Value::Kind::Null: return {};
    case json::Value::Kind::String: return value.AsString();
    default: return json::WriteJson(value);
    }
}

void AddQuestions(const DefinitionTemplate& filled, std::vector<Placeholder>& questions)
{
    for (const TemplatePiece& piece : filled.pieces) {
        if (!piece.placeholder || (piece.placeholder->kind != PlaceholderKind::Prompt &&
                                   piece.placeholder->kind != PlaceholderKind::Select)) {
            continue;
        }
        // Placeholders match on kind and on every argument. The same prompt in two templates is
        // asked once, while a prompt with another default becomes a second question.
        if (std::find(questions.begin(), questions.end(), *piece.placeholder) == questions.end()) {
            questions.push_back(*piece.placeholder);
        }
    }
}

std::size_t PickAtRandom(std::size_t count)
{
    // Keeps one generator per thread, seeded once from random_device. The count must be at least
    // 1.
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

}  // namespace

std::string PercentEncoded(std::string_view utf8)
{
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Only the unreserved characters of RFC 3986 stay as they are. Every other byte, including
        // each byte of a UTF-8 character, becomes %XX, so a space gives "%20".
        if (IsAsciiLetter(byte) || IsAsciiDigit(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0xF];
        }
    }
    return encoded;
}

std::vector<Placeholder> QuestionsOf(const ServiceDefinition& definition)
{
    std::vector<Placeholder> questions;
    // Questions keep the order in which the templates come: address, parameters, headers, form
    // fields, data, result, error.
    AddQuestions(definition.requestUrl, questions);
    for (const auto* pairs : {&definition.parameters, &definition.headers, &definition.arguments}) {
        for (const NamedTemplate& pair : *pairs) {
            AddQuestions(pair.value, questions);
        }
    }
    AddQuestions(definition.data, questions);
    AddQuestions(definition.url, questions);
    AddQuestions(definition.errorMessage, questions);
    return questions;
}

std::string DefaultAnswer(const Placeholder& question)
{
    if (question.kind == PlaceholderKind::Prompt) {
        // A Prompt's arguments are a title, then a default. A Select's first choice is its
        // default.
        return question.arguments.size() > 1 ? question.arguments[1] : std::string();
    }
    return question.arguments.empty() ? std::string() : question.arguments[0];
}

// An empty pick falls back to PickAtRandom. A pick that is given receives the number of choices
// and returns a place.
TemplateEvaluator::TemplateEvaluator(std::string_view input, const Answers& answers, const ReplyFacts* reply,
                                     std::function<std::size_t(std::size_t)> pick)
    : input_(input), answers_(answers), reply_(reply), pick_(pick ? std::move(pick) : PickAtRandom)
{
}

std::string TemplateEvaluator::Evaluate(const DefinitionTemplate& filled, InsertAs insertAs)
{
    std::string text;
    for (const TemplatePiece& piece : filled.pieces) {
        // Only placeholder values are escaped. Literal pieces go in as written, so the template's
        // own JSON or XML stays intact.
        text += piece.placeholder ? Inserted(ValueOf(*piece.placeholder), insertAs) : piece.literal;
    }
    return text;
}

std::string TemplateEvaluator::ValueOf(const Placeholder& placeholder)
{
    const std::vector<std::string>& arguments = placeholder.arguments;
    switch (placeholder.kind) {
    case PlaceholderKind::Input: return std::string(input_);
    // A place past the end is held to the last choice: with three choices, a pick of 7 gives the
    // third.
    case PlaceholderKind::Random: return arguments[std::min(pick_(arguments.size()), arguments.size() - 1)];
    case PlaceholderKind::Prompt:
    case PlaceholderKind::Select: {
        const auto answered = std::find_if(answers_.begin(), answers_.end(),
                                           [&placeholder](const auto& answer) { return answer.first == placeholder; });
        // An answer counts only for an equal placeholder; when there is none, the default is used.
        return answered != answers_.end() ? answered->second : DefaultAnswer(placeholder);
    }
    case PlaceholderKind::Base64: return Base64(arguments[0]);
    case PlaceholderKind::Response: return reply_ != nullptr ? std::string(reply_->body) : std::string();
    case PlaceholderKind::ResponseUrl: return reply_ != nullptr ? std::string(reply_->finalUrl) : std::string();
    case PlaceholderKind::Header: return HeaderValue(arguments[0]);
    case PlaceholderKind::Json: return JsonValue(arguments[0]);
    case PlaceholderKind::Regex: return RegexValue(placeholder);
    }
    return {};
}

std::string TemplateEvaluator::JsonValue(const std::string& path)
{
    if (reply_ == nullptr) {
        return {};
    }
    // The reply is parsed once, at the first json placeholder, and reused for the rest of this
    // evaluator's calls.
    if (!replyJson_) {
        replyJson_ = json::ReadJson(reply_->body);
    }
    const std::optional<std::vector<JsonPathStep>> steps = ReadJsonPath(path);
    // A body that is no JSON, or a path that ReadJsonPath refuses, gives empty text.
    if (!replyJson_->value || !steps) {
        return {};
    }
    const json::Value* at = &*replyJson_->value;
    for (const JsonPathStep& step : *steps) {
        if (const auto* name = std::get_if<std::string>(&step)) {
            at = at->Find(*name);
        } else {
            const std::size_t place = std::get<std::size_t>(step);
            // For example, "items[1].id" on {"items":[{"id":1},{"id":2}]} follows items, then its
            // second element, then id, and gives "2". A missing member or a place past the end
            // gives empty text.
            at = at->IsArray() && place < at->AsArray().size() ? &at->AsArray()[place] : nullptr;
        }
        if (at == nullptr) {
            return {};
        }
    }
    return AsText(*at);
}

std::string TemplateEvaluator::RegexValue(const Placeholder& placeholder) const
{
    if (reply_ == nullptr) {
        return {};
    }
    std::string problem;
    // The pattern is compiled again on each call. A pattern that does not compile gives empty
    // text, and its problem is dropped.
    const std::optional<BoundedRegex> regex = BoundedRegex::Compile(placeholder.arguments[0], problem);
    const std::string group = placeholder.arguments.size() > 1 ? placeholder.arguments[1] : std::string("0");
    if (!regex) {
        return {};
    }
    return regex->Group(reply_->body, group).value_or(std::string());
}

std::string TemplateEvaluator::HeaderValue(std::string_view name) const
{
    if (reply_ == nullptr) {
        return {};
    }
    std::string_view headers = reply_->rawHeaders;
    // The first line is the status line.
    std::size_t at = headers.find("\r\n");
    // Each following CRLF line is tried in turn. The loop stops when only a final CRLF is left.
    while (at != std::string_view::npos && at + 2 < headers.size()) {
        const std::size_t start = at + 2;
        const std::size_t end = std::min(headers.find("\r\n", start), headers.size());
        const std::string_view line = headers.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), name)) {
            std::string_view value = line.substr(colon + 1);
            value = TrimBytes(value, " \t");
            return std::string(value);
        }
        at = end;
    }
    return {};
}

}  // namespace tamlo
