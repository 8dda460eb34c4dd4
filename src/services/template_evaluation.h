#pragma once

// Filling in a definition's templates: the address the user typed, the
// answers to its questions ({prompt:…}, {select:…}) and, for the result and
// error texts, what the reply holds. Each substitution is escaped for where
// it goes; the text around it is the definition's own.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_reader.h"
#include "services/service_definition.h"

namespace tamlo {

// A question's placeholder and what the user answered, UTF-8.
using Answers = std::vector<std::pair<Placeholder, std::string>>;

// The {prompt:…} and {select:…} placeholders of a definition, each once, in
// the order they first appear.
std::vector<Placeholder> QuestionsOf(const ServiceDefinition& definition);

// What a question takes when nobody is asked (the command line): a prompt's
// default (its second argument, else nothing), a selection's first choice.
std::string DefaultAnswer(const Placeholder& question);

// How a substituted value is written into the text around it.
enum class InsertAs {
    Text,          // as it is
    UrlComponent,  // percent-encoded as UTF-8 (all but A-Z a-z 0-9 - . _ ~)
    Json,          // escaped for the inside of a JSON string
    Xml,           // escaped for XML text or an attribute value
};

// What the reply held, for the result and error texts.
struct ReplyFacts {
    std::string_view body;
    std::string_view finalUrl;
    std::string_view rawHeaders;  // status line and header lines, CR LF each
};

class TemplateEvaluator {
public:
    // `reply` is null while the request is made: the reply's placeholders
    // then stand for nothing. `pick` chooses among `count` choices for
    // {random:…}; by default at random.
    TemplateEvaluator(std::string_view input, const Answers& answers, const ReplyFacts* reply = nullptr,
                      std::function<std::size_t(std::size_t count)> pick = {});

    std::string Evaluate(const DefinitionTemplate& filled, InsertAs insertAs = InsertAs::Text);

private:
    std::string ValueOf(const Placeholder& placeholder);
    std::string JsonValue(const std::string& path);
    std::string RegexValue(const Placeholder& placeholder) const;
    std::string HeaderValue(std::string_view name) const;

    std::string_view input_;
    const Answers& answers_;
    const ReplyFacts* reply_;
    std::function<std::size_t(std::size_t)> pick_;
    std::optional<json::ReadResult> replyJson_;  // read at the first {json:…}
};

std::string PercentEncoded(std::string_view utf8);

}  // namespace tamlo
