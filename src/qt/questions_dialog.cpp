/*
 * Asks the user for a service's open values before its request, each question as a typed line or a
 * list, as QuestionFields lays them out. The dialog keeps the questions and, per question, either
 * its line or its list; Answers reads those widgets in question order and hands the values with
 * the questions to AnswersOf.
 */
#include "qt/questions_dialog.h"

#include <utility>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/service_questions.h"
#include "qt/user_text.h"

namespace tamlo {

QuestionsDialog::QuestionsDialog(const QString& serviceName, std::vector<Placeholder> questions, QWidget* parent)
    : QDialog(parent), questions_(std::move(questions))
{
    setObjectName(QStringLiteral("QuestionsDialog"));
    setWindowTitle(serviceName);
    // Window-modal: while it is open, its parent window takes no input.
    setWindowModality(Qt::WindowModal);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const QuestionField& field : QuestionFields(questions_)) {
        QLineEdit* typed = nullptr;
        QComboBox* chosen = nullptr;
        QWidget* input = nullptr;
        // A field without choices is typed, starting from its initial value; one with choices is a
        // list, starting on its first choice.
        if (field.choices.empty()) {
            typed = new QLineEdit(FromUtf8(field.initial), this);
            typed->setMinimumWidth(220);
            input = typed;
        } else {
            chosen = new QComboBox(this);
            for (const std::string& choice : field.choices) {
                chosen->addItem(FromUtf8(choice));
            }
            input = chosen;
        }
        // typed_ has not grown yet, so its size plus one numbers this field: question1, question2
        // and so on.
        input->setObjectName(QStringLiteral("question%1").arg(typed_.size() + 1));
        auto* label = new QLabel(FromUtf8(field.label), this);
        label->setTextFormat(Qt::PlainText);
        form->addRow(label, input);
        // Both vectors grow for every field, one entry null, so an index names the same question
        // in each.
        typed_.push_back(typed);
        chosen_.push_back(chosen);
    }
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ToQString(UserText::QuestionsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("questionsOk"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(ToQString(UserText::QuestionsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("questionsCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

tamlo::Answers QuestionsDialog::Answers() const
{
    std::vector<std::string> values;
    values.reserve(questions_.size());
    for (std::size_t index = 0; index < questions_.size(); ++index) {
        // The question's line if it has one, else its list's current entry, as UTF-8.
        values.push_back(typed_[index] != nullptr ? ToUtf8(typed_[index]->text())
                                                  : ToUtf8(chosen_[index]->currentText()));
    }
    return AnswersOf(questions_, values);
}

}  // namespace tamlo
