// Services a user added, in the window: a tab each after the three, its page
// shortening through the service's stand-in, the service's own words on the
// page's hint line after a failure, the questions asked before the request,
// and the services dialog whose changes the tabs follow. Screenshots go to
// the build folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "message_box_watcher.h"
#include "qt/main_window.h"
#include "qt/program_composition.h"
#include "qt/questions_dialog.h"
#include "qt/service_problems.h"
#include "qt/services_dialog.h"
#include "qt/user_text.h"
#include "services_stand_in.h"
#include "temp_folder.h"
#include "text/user_texts.h"
#include "web/http_settings.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

// Creates the screenshot folder if needed and saves the widget's current rendering under name,
// with the file type following its extension.
void SaveScreenshot(QWidget& widget, const char* name)
{
    fs::create_directories(TAMLO_SCREENSHOT_DIR);
    widget.grab().save(QStringLiteral(TAMLO_SCREENSHOT_DIR "/") + QString::fromUtf8(name));
}

// A Kutt-shaped definition on the stand-in; `key` is sent as X-API-KEY.
std::string Kutt(const std::string& name, int port, const std::string& key)
{
    return R"({"Version":"16.0.0","Name":")" + name +
           R"(","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:)" + std::to_string(port) +
           R"(/api/v2/links","Headers":{"X-API-KEY":")" + key + R"("},"Body":"JSON",
               "Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})";
}

// Answers the next questions dialog once it is up: `answer` fills it in and
// says whether to accept it.
class QuestionsWatcher {
public:
    // Polls every 5 ms for a modal QuestionsDialog. The timer still fires inside the dialog's own
    // event loop, so the watcher must exist before the click that opens the dialog.
    explicit QuestionsWatcher(std::function<bool(QuestionsDialog&)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            auto* dialog = dynamic_cast<QuestionsDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            // Stopping first means only one dialog is answered, even if another opens later.
            poll_.stop();
            seen_ = true;
            if (answer_(*dialog)) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        poll_.start(5);
    }
    bool Seen() const { return seen_; }

private:
    std::function<bool(QuestionsDialog&)> answer_;
    QTimer poll_;
    bool seen_ = false;
};

// SetUp writes four service files, three Kutt-shaped ones and one holding only a version. It then
// builds the program over a fresh history database and that folder, and shows its window.
class AddedServicesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start (python3)";
        Write(services_.Path() / "kutt.sxcu", Kutt("我的Kutt", standIn_.Port(), "test-key"));
        Write(services_.Path() / "wrong.sxcu", Kutt("Wrong key", standIn_.Port(), "wrong"));
        // The key is a prompt with test-key as its default, so this service asks a question before
        // each request.
        Write(services_.Path() / "asks.sxcu", Kutt("Asks", standIn_.Port(), "{prompt:API key|test-key}"));
        Write(services_.Path() / "broken.sxcu", "{\"Version\":\"12.0\"}");
        program_ = std::make_unique<ProgramComposition>(history_.Path() / "history.sqlite", services_.Path());
        Window().show();
        QApplication::setActiveWindow(&Window());
    }
    void TearDown() override
    {
        // The program is destroyed first, then the process-wide HTTP settings are reset for the
        // next test.
        program_.reset();
        http::ResetExchangeSettings();
    }

    // Binary mode writes the bytes exactly as given, and the temporary stream closes the file at
    // the end of the statement.
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    MainWindow& Window() { return program_->Window(); }
    template <class Widget>
    Widget* Control(const char* prefix, int number)
    {
        // Controls are found by object name, a prefix followed by a number.
        return Window().findChild<Widget*>(QString::fromUtf8(prefix) + QString::number(number));
    }
    QStringList TabTexts()
    {
        QStringList texts;
        for (int index = 0; index < Window().Tabs().count(); ++index) {
            texts << Window().Tabs().tabText(index);
        }
        return texts;
    }

    // Types the address on page `page` (from 1) and clicks its button.
    void Shorten(int page, const QString& longUrl)
    {
        // Page p reads its address from edit box 2p - 1, writes its result to edit box 2p, and
        // uses button p; page 6 uses edit boxes 11 and 12 and button 6.
        Window().Tabs().setCurrentIndex(page - 1);
        Control<QLineEdit>("编辑框", 2 * page - 1)->setText(longUrl);
        QTest::mouseClick(Control<QPushButton>("按钮", page), Qt::LeftButton);
    }
    QString ResultOf(int page) { return Control<QLineEdit>("编辑框", 2 * page)->text(); }
    // Page 4's hint is 透明标签10, each later page's three labels on.
    QLabel* HintOf(int page) { return Control<QLabel>("透明标签", 10 + 3 * (page - 4)); }

    testing::ServicesStandIn standIn_;
    testing::TempFolder history_;
    testing::TempFolder services_;
    std::unique_ptr<ProgramComposition> program_;
};

TEST_F(AddedServicesWindowTest, EachAddedServiceIsATabThatShortensOrSaysWhatTheServiceSaid)
{
    // The three built-in tabs come first, the broken file gives no tab, and the added services
    // follow in the order shown.
    EXPECT_EQ(TabTexts(), (QStringList{"Tamlo短网址", "百度短网址", "百路短网址", "Asks", "Wrong key", "我的Kutt"}));

    Shorten(6, QStringLiteral("http://example.com/a"));
    const QString expected = QStringLiteral("http://127.0.0.1:%1/s/http%3A%2F%2Fexample.com%2Fa").arg(standIn_.Port());
    EXPECT_EQ(ResultOf(6), expected);
    // A success clears the hint but keeps it shown.
    EXPECT_EQ(HintOf(6)->text(), QString());
    EXPECT_TRUE(HintOf(6)->isVisible());
    // Only the selected page's controls show.
    EXPECT_FALSE(HintOf(5)->isVisible());

    Shorten(5, QStringLiteral("http://example.com/a"));
    // With the wrong key, the result box holds the fallback text and the hint shows the service's
    // own error, in red.
    EXPECT_EQ(ResultOf(5), ToQString(UserText::ServiceFallback));
    EXPECT_EQ(HintOf(5)->text(), QStringLiteral("API key is not correct."));
    EXPECT_EQ(HintOf(5)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    SaveScreenshot(Window(), "added_service_tab_error.png");

    // Only the successful request is in the history, under the service's name and short address.
    const HistoryListing history = program_->History().List();
    ASSERT_EQ(history.entries.size(), 1U);
    EXPECT_EQ(history.entries[0].service, "我的Kutt");
    EXPECT_EQ(QString::fromStdString(history.entries[0].shortUrl), expected);
}

TEST_F(AddedServicesWindowTest, TheQuestionsAreAskedFirstAndDecliningSendsNothing)
{
    // This runs inside the dialog's loop and must return a verdict, so it uses EXPECT, since
    // ASSERT needs a function returning void.
    QuestionsWatcher typesTheKey([](QuestionsDialog& dialog) {
        auto* key = dialog.findChild<QLineEdit*>(QStringLiteral("question1"));
        EXPECT_NE(key, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Asks"));
        if (key != nullptr) {
            EXPECT_EQ(key->text(), QStringLiteral("test-key"));
            SaveScreenshot(dialog, "added_service_questions.png");
        }
        return true;
    });
    Shorten(4, QStringLiteral("http://example.com/b"));
    EXPECT_TRUE(typesTheKey.Seen());
    EXPECT_EQ(ResultOf(4), QStringLiteral("http://127.0.0.1:%1/s/http%3A%2F%2Fexample.com%2Fb").arg(standIn_.Port()));

    QuestionsWatcher declines([](QuestionsDialog&) { return false; });
    Shorten(4, QStringLiteral("http://example.com/c"));
    EXPECT_TRUE(declines.Seen());
    // Declining leaves the result empty and says so on the hint line.
    EXPECT_EQ(ResultOf(4), QString());
    EXPECT_EQ(HintOf(4)->text(), ToQString(UserText::QuestionsDeclined));
}

TEST_F(AddedServicesWindowTest, TheServicesDialogAddsAndRemovesAndTheTabsFollow)
{
    Window().OpenServicesDialog();
    // The dialog is found by its object name, and QPointer turns null if the dialog is destroyed.
    QPointer<ServicesDialog> dialog =
        dynamic_cast<ServicesDialog*>(Window().findChild<QDialog*>(QStringLiteral("ServicesDialog")));
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("servicesList"));
    // There are three rows, one per loaded added service, and column 2 holds the host.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QString::fromUtf8("我的Kutt"));
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("127.0.0.1"));
    // Nothing is selected yet, so remove is disabled.
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("servicesRemove"))->isEnabled());

    // The new file is written outside the services folder and added through the dialog.
    const fs::path file = history_.Path() / "shlink.sxcu";
    Write(file, Kutt("Shlink", standIn_.Port(), "test-key"));
    ASSERT_TRUE(dialog->AddFile(QString::fromStdString(file.string())));
    EXPECT_EQ(list->topLevelItemCount(), 4);
    // The tabs follow at once, with Shlink on page 5.
    EXPECT_EQ(TabTexts().mid(3), (QStringList{"Asks", "Shlink", "Wrong key", "我的Kutt"}));
    SaveScreenshot(*dialog, "services_dialog.png");

    // The new page works; the one after it moved on a page and still does.
    Shorten(5, QStringLiteral("http://example.com/d"));
    EXPECT_EQ(ResultOf(5), QStringLiteral("http://127.0.0.1:%1/s/http%3A%2F%2Fexample.com%2Fd").arg(standIn_.Port()));
    Shorten(7, QStringLiteral("http://example.com/e"));
    EXPECT_EQ(ResultOf(7), QStringLiteral("http://127.0.0.1:%1/s/http%3A%2F%2Fexample.com%2Fe").arg(standIn_.Port()));

    {
        testing::MessageBoxWatcher refusal;
        EXPECT_FALSE(dialog->AddFile(QString::fromStdString(file.string())));  // the name is taken
        // The refusal is shown in a message box that names the service.
        EXPECT_TRUE(refusal.Observed().seen);
        EXPECT_TRUE(refusal.Observed().text.contains(QStringLiteral("Shlink")))
            << refusal.Observed().text.toStdString();
    }

    // Row 1 is Shlink; answering No leaves all four rows.
    list->setCurrentItem(list->topLevelItem(1));
    {
        testing::MessageBoxWatcher no(QMessageBox::No);
        dialog->RemoveSelectedAfterConfirmation();
        EXPECT_EQ(no.Observed().text, QString::fromUtf8("确定要删除服务“Shlink”吗？"));
    }
    EXPECT_EQ(list->topLevelItemCount(), 4);
    {
        testing::MessageBoxWatcher yes(QMessageBox::Yes);
        // Yes removes it: three rows remain, its tab is gone and its file is no longer in the
        // services folder.
        dialog->RemoveSelectedAfterConfirmation();
        EXPECT_TRUE(yes.Observed().seen);
    }
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(TabTexts().mid(3), (QStringList{"Asks", "Wrong key", "我的Kutt"}));
    EXPECT_FALSE(fs::exists(services_.Path() / "Shlink.sxcu"));
    // The removed page's controls are hidden and nameless: the names belong
    // to the pages as they are now.
    Shorten(6, QStringLiteral("http://example.com/f"));
    // 我的Kutt is back on page 6 and must still shorten.
    EXPECT_EQ(ResultOf(6), QStringLiteral("http://127.0.0.1:%1/s/http%3A%2F%2Fexample.com%2Ff").arg(standIn_.Port()));
    dialog->close();
}

TEST_F(AddedServicesWindowTest, AFileThatCouldNotBeReadIsSaidOnceTheWindowIsOpen)
{
    // The watcher is set up before the call so it sees the box once the event loop shows it.
    testing::MessageBoxWatcher watcher;
    SayServiceProblemsOnceOpen(Window(), program_->ServiceProblemsMessage());
    EXPECT_FALSE(watcher.Observed().seen);  // not before the window's loop runs
    // Waits up to five seconds for the window's loop to show the box.
    ASSERT_TRUE(QTest::qWaitFor([&watcher] { return watcher.Observed().seen; }, 5000));
    EXPECT_TRUE(watcher.Observed().text.startsWith(ToQString(UserText::ServicesNotLoaded)));
    EXPECT_TRUE(watcher.Observed().text.contains(QStringLiteral("broken.sxcu")));
    EXPECT_EQ(watcher.Observed().icon, QMessageBox::Warning);
    EXPECT_EQ(TabTexts().size(), 6);  // the others load

    testing::MessageBoxWatcher none;
    // With no problems nothing is shown, which is checked after 100 ms of event processing.
    SayServiceProblemsOnceOpen(Window(), std::nullopt);
    QTest::qWait(100);
    EXPECT_FALSE(none.Observed().seen);
}

TEST_F(AddedServicesWindowTest, TheResultBoxMenuOffersTheServicesDialog)
{
    // This is the menu for page 1's result box, edit box 2, and its services entry must come right
    // after the history entry.
    std::unique_ptr<QMenu> menu = Window().ResultBoxMenu(*Control<QLineEdit>("编辑框", 2));
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << action->text();
    }
    EXPECT_TRUE(entries.contains(QString::fromUtf8("服务…"))) << entries.join('|').toStdString();
    EXPECT_EQ(entries.indexOf(QString::fromUtf8("服务…")), entries.indexOf(QString::fromUtf8("历史记录…")) + 1);
}

}  // namespace
}  // namespace tamlo
