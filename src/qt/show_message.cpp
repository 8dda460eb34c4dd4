/*
 * Builds and runs a Qt message box from a flags word laid out like the platform's message boxes,
 * and maps the pressed button back to a MessageResult. ButtonsFor and IconFor each read one
 * four-bit field of the flags. ShowMessage adds the buttons in list order, pairs each with its
 * result, runs the box to completion, then looks up which of them was clicked.
 */
#include "qt/show_message.h"

#include <utility>
#include <vector>

#include <QMessageBox>
#include <QPushButton>

#include "qt/box_text.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

using ButtonList = std::vector<std::pair<QMessageBox::StandardButton, MessageResult>>;

ButtonList ButtonsFor(int flags)
{
    using B = QMessageBox::StandardButton;
    using R = MessageResult;
    // Only the low four bits choose the buttons, and values 6 to 15 fall back to a lone OK; for
    // example, flags 0x34 gives Yes and No.
    switch (flags & 0x0F) {
    case 1: return {{B::Ok, R::Ok}, {B::Cancel, R::Cancel}};
    case 2: return {{B::Abort, R::Abort}, {B::Retry, R::Retry}, {B::Ignore, R::Ignore}};
    case 3: return {{B::Yes, R::Yes}, {B::No, R::No}, {B::Cancel, R::Cancel}};
    case 4: return {{B::Yes, R::Yes}, {B::No, R::No}};
    case 5: return {{B::Retry, R::Retry}, {B::Cancel, R::Cancel}};
    default: return {{B::Ok, R::Ok}};
    }
}

QMessageBox::Icon IconFor(int flags)
{
    // For example, 0x34 & 0xF0 is 0x30, the warning icon; 0x50 and higher show no icon.
    switch (flags & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

MessageResult ShowMessage(const Text& text, int flags, const std::optional<Text>& caption)
{
    QMessageBox box;  // no owner window
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(GbkToQString(caption.has_value() ? *caption : GbkText(UserText::MessageCaption)));
    box.setText(GbkToQString(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconFor(flags));

    const ButtonList buttons = ButtonsFor(flags);
    std::vector<std::pair<QAbstractButton*, MessageResult>> added;
    for (const auto& [standard, result] : buttons) {
        added.emplace_back(box.addButton(standard), result);
    }
    // Closing the box without a button counts as its Cancel button, or as
    // the only button where there is just one.
    MessageResult closedResult = buttons.size() == 1 ? buttons.front().second : MessageResult::Cancel;
    for (const auto& [button, result] : added) {
        // For Yes/No and Abort/Retry/Ignore there are several buttons and none is Cancel, so no
        // escape button is set.
        if (result == MessageResult::Cancel || added.size() == 1) {
            box.setEscapeButton(button);
        }
    }

    box.exec();
    for (const auto& [button, result] : added) {
        if (box.clickedButton() == button) {
            return result;
        }
    }
    // Reached when no added button was clicked; a box without a Cancel button still reports Cancel
    // here.
    return closedResult;
}

}  // namespace tamlo
