// The message box shows the icon and buttons its flags ask for and reports
// the button that closed it.
#include "qt/show_message.h"

#include <gtest/gtest.h>

#include "message_box_watcher.h"

namespace tamlo {
namespace {

// One row per flag value: the icon and sorted button names the box must show, the button the
// watcher clicks, and the result ShowMessage must return for that click.
struct MessageCase {
    const char* name;
    int flags;
    QMessageBox::Icon icon;
    QStringList buttons;  // sorted
    QMessageBox::StandardButton answer;
    MessageResult result;
};

TEST(ShowMessageTest, FlagsChooseIconAndButtons)
{
    const MessageCase cases[] = {
        {"0: OK, no icon", 0, QMessageBox::NoIcon, {"Ok"}, QMessageBox::Ok, MessageResult::Ok},
        {"16: OK, error icon", 16, QMessageBox::Critical, {"Ok"}, QMessageBox::Ok, MessageResult::Ok},
        {"0x21: OK/Cancel, question",
         0x21,
         QMessageBox::Question,
         {"Cancel", "Ok"},
         QMessageBox::Cancel,
         MessageResult::Cancel},
        {"0x32: Abort/Retry/Ignore, warning",
         0x32,
         QMessageBox::Warning,
         {"Abort", "Ignore", "Retry"},
         QMessageBox::Retry,
         MessageResult::Retry},
        {"0x43: Yes/No/Cancel, information",
         0x43,
         QMessageBox::Information,
         {"Cancel", "No", "Yes"},
         QMessageBox::Yes,
         MessageResult::Yes},
        {"4: Yes/No", 4, QMessageBox::NoIcon, {"No", "Yes"}, QMessageBox::No, MessageResult::No},
        {"0x15: Retry/Cancel, error",
         0x15,
         QMessageBox::Critical,
         {"Cancel", "Retry"},
         QMessageBox::Retry,
         MessageResult::Retry},
        {"0x1010: system-modal bit", 0x1010, QMessageBox::Critical, {"Ok"}, QMessageBox::Ok, MessageResult::Ok},
    };
    // A fresh watcher starts polling before ShowMessage waits, so its timer fires inside the event
    // loop that keeps ShowMessage waiting, and it closes the box.
    for (const MessageCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testing::MessageBoxWatcher watcher(testCase.answer);
        // The text is passed as Text bytes and must reach the box as the Unicode string checked
        // below, under the default title.
        const MessageResult result = ShowMessage(Text("\xD6\xD0"), testCase.flags);
        const testing::ObservedMessage& shown = watcher.Observed();
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.title, QString::fromUtf8("信息："));
        EXPECT_EQ(shown.text, QString::fromUtf8("中"));
        EXPECT_EQ(shown.icon, testCase.icon);
        // A sorted copy is compared, because the box's own button order need not match the row.
        QStringList buttons = shown.buttons;
        buttons.sort();
        EXPECT_EQ(buttons, testCase.buttons);
        // Every row expects an application-modal box with no parent widget, including the row with
        // the system-modal bit.
        EXPECT_TRUE(shown.applicationModal);
        EXPECT_FALSE(shown.hasOwner);
        EXPECT_EQ(result, testCase.result);
    }
}

TEST(ShowMessageTest, GivenCaptionReplacesTheDefaultTitle)
{
    testing::MessageBoxWatcher watcher;
    // A given caption replaces the default title and is converted from Text bytes in the same way
    // as the message text.
    ShowMessage(Text("x"), 0, Text("\xB4\xED\xCE\xF3"));
    ASSERT_TRUE(watcher.Observed().seen);
    EXPECT_EQ(watcher.Observed().title, QString::fromUtf8("错误"));
}

TEST(ShowMessageTest, EmptyCaptionGivenIsAnEmptyTitle)
{
    testing::MessageBoxWatcher watcher;
    // An empty Text caption still counts as given, so the title is empty rather than the default.
    ShowMessage(Text("x"), 0, Text());
    ASSERT_TRUE(watcher.Observed().seen);
    EXPECT_EQ(watcher.Observed().title, QString());
}

}  // namespace
}  // namespace tamlo
