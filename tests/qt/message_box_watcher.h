#pragma once

// Observes the next modal message box, notes what it showed and closes it
// with one of its buttons, so a test can run code that waits for the user.
// It polls until a box is up or the watcher goes away: the poll belongs to the
// watcher, so it never fires on a destroyed one, and a box that opens late is
// still found.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tamlo::testing {

struct ObservedMessage {
    bool seen = false;
    bool applicationModal = false;
    bool hasOwner = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // the standard buttons' names, in the box's order
};

class MessageBoxWatcher {
public:
    // Closes the box with `answer` once it is up.
    explicit MessageBoxWatcher(QMessageBox::StandardButton answer = QMessageBox::Ok);
    const ObservedMessage& Observed() const { return observed_; }

private:
    void Poll();

    QMessageBox::StandardButton answer_;
    ObservedMessage observed_;
    QTimer poll_;
};

}  // namespace tamlo::testing
