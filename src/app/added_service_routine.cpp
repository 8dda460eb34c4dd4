#include "app/added_service_routine.h"

#include <utility>

#include "services/definition_routine.h"
#include "text/code_page.h"
#include "text/printable_text.h"
#include "text/user_texts.h"

namespace tamlo {

ServiceRoutine AddedServiceRoutine(std::shared_ptr<const ServiceDefinition> definition, AskQuestions ask,
                                   TellServiceError tell)
{
    return [definition = std::move(definition), ask = std::move(ask), tell = std::move(tell)](const Text& longUrl) {
        const std::vector<Placeholder> questions = QuestionsOf(*definition);
        Answers answers;
        if (!questions.empty()) {
            std::optional<Answers> given = ask ? ask(questions) : std::nullopt;
            if (!given) {
                tell(std::string(Utf8Text(UserText::QuestionsDeclined)));
                return Text();
            }
            answers = std::move(*given);
        }
        // The box holds code page 936; the service gets what the user typed.
        const DefinitionOutcome outcome = ShortenWithDefinition(*definition, GbkToUtf8(longUrl), answers);
        // The service's words are outside text: no control character of
        // theirs reaches the window.
        tell(outcome.shortAddress ? std::string() : PrintableText(outcome.errorText));
        return outcome.shortAddress ? Utf8ToGbk(Text(*outcome.shortAddress)) : GbkText(UserText::ServiceFallback);
    };
}

}  // namespace tamlo
