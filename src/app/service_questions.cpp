/*
 * Turns a definition's placeholders into dialog fields, and the dialog's values back into Answers,
 * matched by position.
 */
#include "app/service_questions.h"

#include "text/user_texts.h"

namespace tamlo {

std::vector<QuestionField> QuestionFields(const std::vector<Placeholder>& questions)
{
    std::vector<QuestionField> fields;
    fields.reserve(questions.size());
    for (const Placeholder& question : questions) {
        QuestionField field;
        const bool choose = question.kind == PlaceholderKind::Select;
        // A select's arguments are its choices, so only a typed question takes its first argument
        // as a title. No arguments, or an empty first one, gives the generic label.
        const std::string title = choose || question.arguments.empty() ? std::string() : question.arguments.front();
        if (title.empty()) {
            field.label = Utf8Text(choose ? UserText::QuestionsChoose : UserText::QuestionsType);
        } else {
            field.label = title;
        }
        // The full-width colon every label ends in.
        field.label += "：";
        if (choose) {
            // A typed question keeps choices empty, which makes its field a line to type.
            field.choices = question.arguments;
        }
        field.initial = DefaultAnswer(question);
        fields.push_back(std::move(field));
    }
    return fields;
}

Answers AnswersOf(const std::vector<Placeholder>& questions, const std::vector<std::string>& values)
{
    Answers answers;
    for (std::size_t index = 0; index < questions.size(); ++index) {
        // Values are matched by index. A missing value falls back to the question's default, and
        // extra values are ignored. Example: three questions and two values give the third its
        // DefaultAnswer.
        answers.emplace_back(questions[index], index < values.size() ? values[index] : DefaultAnswer(questions[index]));
    }
    return answers;
}

}  // namespace tamlo
