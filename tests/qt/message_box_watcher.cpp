/*
 * Polls every 5 ms for the application's active modal widget. Once that widget is a QMessageBox,
 * the timer stops and the box's modality, owner, title, text, icon and standard button names are
 * copied into observed_. The box is then closed by clicking the requested answer, or rejected when
 * it has no such button. The timer fires only while an event loop runs, such as the box's own
 * modal loop.
 */
#include "message_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>

namespace tamlo::testing {

namespace {

QString ButtonName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return QStringLiteral("Ok");
    case QMessageBox::Cancel: return QStringLiteral("Cancel");
    case QMessageBox::Abort: return QStringLiteral("Abort");
    case QMessageBox::Retry: return QStringLiteral("Retry");
    case QMessageBox::Ignore: return QStringLiteral("Ignore");
    case QMessageBox::Yes: return QStringLiteral("Yes");
    case QMessageBox::No: return QStringLiteral("No");
    // Any button that is not listed, including NoButton, is reported as Other.
    default: return QStringLiteral("Other");
    }
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher(QMessageBox::StandardButton answer) : answer_(answer)
{
    // The timer is the context object, so the connection goes when the watcher's own member is
    // destroyed.
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { Poll(); });
    poll_.start(5);
}

void MessageBoxWatcher::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        return;  // not up (yet): observed_.seen stays false
    }
    // Stopping first keeps a later timeout from reading another box and appending its buttons
    // again.
    poll_.stop();
    observed_.seen = true;
    observed_.applicationModal = box->windowModality() == Qt::ApplicationModal;
    observed_.hasOwner = box->parentWidget() != nullptr;
    observed_.title = box->windowTitle();
    observed_.text = box->text();
    observed_.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) {
        observed_.buttons << ButtonName(box->standardButton(button));
    }
    QAbstractButton* answer = box->button(answer_);
    if (answer != nullptr) {
        answer->click();
    } else {
        box->reject();
    }
}

}  // namespace tamlo::testing
