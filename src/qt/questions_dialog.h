#pragma once

// What a service's definition leaves to the user, asked before its request:
// one line to type or one list to choose from per question, titled with the
// service's name.

#include <vector>

#include <QDialog>

#include "services/template_evaluation.h"

class QComboBox;
class QLineEdit;

namespace tamlo {

class QuestionsDialog : public QDialog {
public:
    QuestionsDialog(const QString& serviceName, std::vector<Placeholder> questions, QWidget* parent);

    // The fields' values, one per question in order.
    tamlo::Answers Answers() const;

private:
    std::vector<Placeholder> questions_;
    // Per question, the one of the two that asks it.
    std::vector<QLineEdit*> typed_;
    std::vector<QComboBox*> chosen_;
};

}  // namespace tamlo
