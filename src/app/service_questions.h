#pragma once

// What a service's definition leaves to the user ({prompt:…}, {select:…}),
// as both windows ask it in one small dialog before the request: one field
// per question, typed or chosen.

#include <string>
#include <vector>

#include "services/definition_template.h"
#include "services/template_evaluation.h"

namespace tamlo {

struct QuestionField {
    std::string label;                 // UTF-8, ends in "："
    std::vector<std::string> choices;  // a list to choose from; empty: a line to type
    std::string initial;               // the typed line's text, or the first choice
};

std::vector<QuestionField> QuestionFields(const std::vector<Placeholder>& questions);

// The answers, one value per question in order (a field's text or choice).
Answers AnswersOf(const std::vector<Placeholder>& questions, const std::vector<std::string>& values);

}  // namespace tamlo
