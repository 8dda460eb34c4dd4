// The window as the user meets it: controls, keys, pages and the command's
// visible behaviour, with stand-in service routines.
#include "qt/main_window.h"

#include <vector>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "message_box_watcher.h"
#include "qt/box_text.h"
#include "qt/centre_on_screen.h"
#include "services/service_routines.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

// Decodes a UTF-8 literal explicitly, so each Chinese object name and expected text below compares
// the same way whatever narrow encoding the compiler assumes.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A service routine that records what it was given and answers with a fixed text.
struct StandInService {
    // Each long URL the routine was called with, in call order; tests read its size to count how
    // many requests a click made.
    std::vector<Text> received;
    // Returned on every call; the lambda reads it through this at call time, so setting it after
    // the window is built still takes effect.
    Text reply;
    // What the page's result box showed while the routine ran.
    std::vector<QString> resultBoxDuringCall;
    // When set, each call snapshots this box's text, letting a test see what the result box held
    // while the request was running.
    QLineEdit* watchedBox = nullptr;

    // The lambda captures this, so the object must outlive whoever holds the routine; the fixture
    // declares services before window, and members are destroyed in reverse order, so the window
    // goes first.
    ServiceRoutine Routine()
    {
        return [this](const Text& longUrl) {
            received.push_back(longUrl);
            if (watchedBox != nullptr) {
                resultBoxDuringCall.push_back(watchedBox->text());
            }
            return reply;
        };
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    // The window receives the three routines in page order, so page p calls services[p-1];
    // services is already constructed here because it is declared before window.
    MainWindowTest() : window({services[0].Routine(), services[1].Routine(), services[2].Routine()})
    {
        services[0].reply = Text("http://tamlo.cn/1");
        services[1].reply = Text("http://dwz.cn/2");
        services[2].reply = Text("http://bailu.cn/3");
        // Shown so that visibility, focus and mapped geometry in the tests reflect a window that
        // is on screen.
        window.show();
    }

    template <typename T>
    T* Control(const char* name)
    {
        // A missing name is reported as a non-fatal failure and nullptr is still returned; tests
        // that would dereference it check with ASSERT_NE first.
        T* control = window.findChild<T*>(Q(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Boxes are numbered across pages: page p holds source box 2p-1 and result box 2p, e.g. page 2
    // uses boxes 3 and 4.
    QLineEdit* Box(int number) { return Control<QLineEdit>(("编辑框" + std::to_string(number)).c_str()); }
    // Buttons are numbered by page: page p's button is Button(p).
    QPushButton* Button(int number) { return Control<QPushButton>(("按钮" + std::to_string(number)).c_str()); }

    StandInService services[3];
    MainWindow window;
};

TEST_F(MainWindowTest, WindowIsFixedWhiteAndTitled)
{
    EXPECT_EQ(window.windowTitle(), Q("Tamlo短网址生成器"));
    // Equal size, minimum and maximum mean the user cannot resize the window.
    EXPECT_EQ(window.size(), QSize(368, 160));
    EXPECT_EQ(window.minimumSize(), QSize(368, 160));
    EXPECT_EQ(window.maximumSize(), QSize(368, 160));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_FALSE(window.windowIcon().isNull());
    // Without delete-on-close, the fixture's window member stays valid after Escape hides it in a
    // later test.
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(MainWindowTest, OpensCentredOnTheScreen)
{
    CentreOnScreen(window);
    const QRect screen = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    // Integer division as written, e.g. a screen 1920 wide at x 0 and a frame 380 wide give a left
    // edge of 770.
    EXPECT_EQ(frame.left(), screen.left() + (screen.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), screen.top() + (screen.height() - frame.height()) / 2);
    // Rules out a window that stayed at the fixed position (50, 50) instead of being centred.
    EXPECT_NE(frame.topLeft(), QPoint(50, 50));
}

TEST_F(MainWindowTest, TabControlCoversTheClientAreaWithThreeTabs)
{
    auto* tabs = Control<QTabWidget>("选择夹1");
    ASSERT_NE(tabs, nullptr);
    // The Tabs() accessor must return the very widget found by name.
    EXPECT_EQ(tabs, &window.Tabs());
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 368, 160));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), Q("Tamlo短网址"));
    EXPECT_EQ(tabs->tabText(1), Q("百度短网址"));
    EXPECT_EQ(tabs->tabText(2), Q("百路短网址"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::North);
}

struct ControlCase {
    const char* name;
    const char* className;
    // 1-based page the control lives on, compared with the current tab to decide whether it should
    // be visible.
    int page;
    QRect geometry;  // client-area coordinates
    const char* text;
};

// Sixteen rows: two labels, a source box, a result box and a button per page, plus a seventh label
// on page three; names are unique across the whole window.
const ControlCase ControlCases[] = {
    {"透明标签1", "QLabel", 1, {5, 18, 112, 24}, "原网址："},
    {"编辑框1", "QLineEdit", 1, {5, 40, 344, 24}, ""},
    {"透明标签2", "QLabel", 1, {5, 64, 64, 16}, "短网址："},
    {"编辑框2", "QLineEdit", 1, {5, 89, 344, 24}, ""},
    {"按钮1", "QPushButton", 1, {144, 120, 80, 32}, "获取短网址"},
    {"透明标签3", "QLabel", 2, {5, 21, 72, 16}, "原网址："},
    {"编辑框3", "QLineEdit", 2, {5, 40, 344, 24}, ""},
    {"透明标签4", "QLabel", 2, {5, 66, 80, 16}, "短网址："},
    {"编辑框4", "QLineEdit", 2, {5, 88, 344, 24}, ""},
    {"按钮2", "QPushButton", 2, {144, 120, 80, 32}, "获取短网址"},
    {"透明标签5", "QLabel", 3, {5, 23, 72, 16}, "原网址："},
    {"编辑框5", "QLineEdit", 3, {5, 40, 344, 24}, ""},
    {"透明标签6", "QLabel", 3, {5, 67, 72, 16}, "短网址："},
    {"编辑框6", "QLineEdit", 3, {5, 88, 344, 24}, ""},
    {"透明标签7", "QLabel", 3, {4, 121, 141, 32}, "网址开头必须包含\"Http\"!"},
    {"按钮3", "QPushButton", 3, {144, 120, 80, 32}, "获取短网址"},
};

// Reads the text of a label, line edit or push button; any other kind yields a marker that matches
// no expected text, so the comparison fails visibly.
QString TextOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        return box->text();
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return button->text();
    }
    return QStringLiteral("<unknown kind>");
}

TEST_F(MainWindowTest, EveryControlSitsAtItsPlaceWithItsText)
{
    auto* tabs = Control<QTabWidget>("选择夹1");
    // Every control of every page is checked while each page is current, so visibility must follow
    // the page while class, place and text must not.
    for (int page = 1; page <= 3; ++page) {
        tabs->setCurrentIndex(page - 1);
        for (const ControlCase& expected : ControlCases) {
            SCOPED_TRACE(std::string(expected.name) + " on page " + std::to_string(page));
            auto* control = Control<QWidget>(expected.name);
            ASSERT_NE(control, nullptr);
            EXPECT_STREQ(control->metaObject()->className(), expected.className);
            // mapTo gives the top-left relative to the window, which lets a control nested inside
            // a tab page be compared with client-area rectangles.
            const QRect placed(control->mapTo(&window, QPoint(0, 0)), control->size());
            EXPECT_EQ(placed, expected.geometry);
            EXPECT_EQ(TextOf(control), Q(expected.text));
            EXPECT_EQ(control->isVisible(), expected.page == page);
            EXPECT_TRUE(control->isEnabled());
        }
    }
    // Sixteen page controls and the tab control: the window's seventeen.
    EXPECT_EQ(std::size(ControlCases) + 1, 17U);
}

TEST_F(MainWindowTest, ResultBoxesAreReadOnlyAndSourceBoxesAreNot)
{
    for (int number = 1; number <= 6; ++number) {
        SCOPED_TRACE(number);
        // Odd numbers are source boxes and must be editable; even numbers are result boxes and
        // must be read-only.
        EXPECT_EQ(Box(number)->isReadOnly(), number % 2 == 0);
        EXPECT_EQ(Box(number)->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(Box(number)->cursorPosition(), 0);
        EXPECT_TRUE(Box(number)->hasFrame());
        EXPECT_EQ(Box(number)->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(Box(number)->palette().color(QPalette::Text), QColor(Qt::black));
    }
    Box(1)->setFocus();
    QTest::keyClicks(Box(1), "abc");
    EXPECT_EQ(Box(1)->text(), Q("abc"));

    Box(2)->setText(Q("http://tamlo.cn/x"));
    Box(2)->setFocus();
    // Typing and Backspace on a read-only box leave its text as it was.
    QTest::keyClicks(Box(2), "zz");
    QTest::keyClick(Box(2), Qt::Key_Backspace);
    EXPECT_EQ(Box(2)->text(), Q("http://tamlo.cn/x"));
    Box(2)->selectAll();
    EXPECT_EQ(Box(2)->selectedText(), Q("http://tamlo.cn/x"));  // can still be selected and copied
}

TEST_F(MainWindowTest, HintIsRedInItsOwnFontOnPageThreeOnly)
{
    auto* hint = Control<QLabel>("透明标签7");
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const QFont font = hint->font();
    // Pixel size, not point size, so the expected 12 does not depend on the screen's DPI.
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    // QFontInfo reports the face that was actually resolved, which depends on the fonts installed,
    // so any of the three names is accepted.
    const QString face = QFontInfo(font).family();
    EXPECT_TRUE(face == Q("微软雅黑") || face == Q("Microsoft YaHei") || face == Q("WenQuanYi Micro Hei"))
        << face.toStdString();
    // Every other label draws black text.
    for (const char* name : {"透明标签1", "透明标签2", "透明标签3", "透明标签4", "透明标签5", "透明标签6"}) {
        EXPECT_EQ(Control<QLabel>(name)->palette().color(QPalette::WindowText), QColor(Qt::black)) << name;
        EXPECT_FALSE(Control<QLabel>(name)->autoFillBackground()) << name;
    }
}

TEST_F(MainWindowTest, OnlyTheButtonsAreTabStopsAndNoneIsDefault)
{
    // All descendants, including the tab bar and other widgets internal to the tab control, must
    // refuse Tab focus unless they are push buttons.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        EXPECT_EQ(tabStop, qobject_cast<QPushButton*>(widget) != nullptr)
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    for (int number = 1; number <= 3; ++number) {
        // Not default or auto-default, so pressing Enter in a box does not press a button.
        EXPECT_FALSE(Button(number)->isDefault()) << number;
        EXPECT_FALSE(Button(number)->autoDefault()) << number;
    }
}

TEST_F(MainWindowTest, TabAndShiftTabStayOnThePagesOnlyButton)
{
    auto* tabs = Control<QTabWidget>("选择夹1");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page - 1);
        // The window must be active for focusWidget to report where the key events go.
        QApplication::setActiveWindow(&window);
        // Mouse focus reason, because the box is not a tab stop and Tab cannot reach it.
        Box(2 * page - 1)->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(Box(2 * page - 1)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Button(page));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // With the button as the page's only tab stop, Tab and Shift+Tab both come back to it.
        EXPECT_EQ(QApplication::focusWidget(), Button(page));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Button(page));
    }
}

TEST_F(MainWindowTest, SelectionIsNotShownOnceTheBoxLosesFocus)
{
    QApplication::setActiveWindow(&window);
    Box(1)->setText(Q("http://example.com/"));
    Box(1)->setFocus(Qt::MouseFocusReason);
    Box(1)->selectAll();
    ASSERT_TRUE(Box(1)->hasSelectedText());
    // Moving focus away from the box drops its selection.
    Button(1)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Box(1)->hasSelectedText());
    // In a window in the background the selection colour is the box's own.
    const QPalette palette = Box(1)->palette();
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Base));
}

struct EscapeCase {
    const char* name;
    const char* focusedControl;
};

TEST_F(MainWindowTest, EscapeClosesWhicheverControlHasTheFocus)
{
    const EscapeCase cases[] = {{"button", "按钮1"}, {"source box", "编辑框1"}, {"read-only box", "编辑框2"}};
    for (const EscapeCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Shown again each round, since the previous Escape hid the window.
        window.show();
        QApplication::setActiveWindow(&window);
        auto* control = Control<QWidget>(testCase.focusedControl);
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(MainWindowTest, SwitchingPagesKeepsWhatTheBoxesHold)
{
    auto* tabs = Control<QTabWidget>("选择夹1");
    for (int number = 1; number <= 6; ++number) {
        Box(number)->setText(Q("box ") + QString::number(number));
    }
    // This order switches to each page from each of the other two.
    for (int index : {1, 2, 0, 2, 1, 0}) {
        tabs->setCurrentIndex(index);
    }
    for (int number = 1; number <= 6; ++number) {
        EXPECT_EQ(Box(number)->text(), Q("box ") + QString::number(number));
    }
}

TEST_F(MainWindowTest, BoxesHaveNoLengthLimitOfTheirOwn)
{
    // The prefix is 22 characters, so 22 + 99978 gives exactly 100000; that is longer than a
    // QLineEdit's default maximum length of 32767.
    const std::string longUrl = "http://example.com/?q=" + std::string(100000 - 22, 'x');
    for (int number = 1; number <= 6; ++number) {
        SetBoxText(*Box(number), Text(longUrl));
        EXPECT_EQ(GetBoxText(*Box(number)).Length(), 100000) << number;
    }
    // Typing at the end of a long text still adds to it.
    Box(1)->setFocus();
    Box(1)->end(false);
    QTest::keyClicks(Box(1), "yz");
    // 100000 plus the two typed characters.
    EXPECT_EQ(Box(1)->text().size(), 100002);
}

TEST_F(MainWindowTest, EmptySourceShowsTheMessageAndMakesNoRequest)
{
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        Box(2 * page)->setText(Q("earlier result"));
        // The watcher is created before the click so it observes the message box that opens during
        // it.
        testing::MessageBoxWatcher watcher;
        QTest::mouseClick(Button(page), Qt::LeftButton);
        const testing::ObservedMessage& shown = watcher.Observed();
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.title, Q("信息："));
        EXPECT_EQ(shown.text, Q("原网址不能为空!"));
        EXPECT_EQ(shown.icon, QMessageBox::Critical);
        EXPECT_EQ(shown.buttons, QStringList{Q("Ok")});
        EXPECT_TRUE(shown.applicationModal);
        // Application-modal with no owner window.
        EXPECT_FALSE(shown.hasOwner);
        EXPECT_TRUE(services[page - 1].received.empty());
        // The earlier result stays, since the routine was never called.
        EXPECT_EQ(Box(2 * page)->text(), Q("earlier result"));
    }
}

struct SourceCase {
    const char* name;
    // expected is compared byte for byte with the routine's argument, so any trimming, escaping or
    // validation by the window would fail a case.
    const char* typed;     // as the user enters it (UTF-8 here)
    const char* expected;  // what the routine receives, code page 936
};

TEST_F(MainWindowTest, SourceGoesToTheRoutineUnchanged)
{
    const SourceCase cases[] = {
        {"only blanks", "   ", "   "},
        {"no scheme", "example.com/a", "example.com/a"},
        {"leading and trailing blanks", " http://a.cn/ ", " http://a.cn/ "},
        {"raw & # % +", "http://a.cn/?x=1&y=2#f%20+", "http://a.cn/?x=1&y=2#f%20+"},
        {"Chinese", "http://例子.cn/中文", "http://\xC0\xFD\xD7\xD3.cn/\xD6\xD0\xCE\xC4"},
    };
    for (int page = 1; page <= 3; ++page) {
        for (const SourceCase& testCase : cases) {
            SCOPED_TRACE(std::string(testCase.name) + " on page " + std::to_string(page));
            StandInService& service = services[page - 1];
            // The same service serves every case on a page, so earlier calls are cleared to let
            // the size check count this click alone.
            service.received.clear();
            Box(2 * page - 1)->setText(Q(testCase.typed));
            QTest::mouseClick(Button(page), Qt::LeftButton);
            ASSERT_EQ(service.received.size(), 1U);
            EXPECT_EQ(service.received[0], Text(testCase.expected));
            EXPECT_EQ(GetBoxText(*Box(2 * page)), service.reply);
            // The source box keeps the text as typed.
            EXPECT_EQ(Box(2 * page - 1)->text(), Q(testCase.typed));
        }
    }
}

TEST_F(MainWindowTest, ResultBoxChangesOnceWhenTheResultArrives)
{
    // Watching box 4 captures the result box's text at the moment the page-two routine runs.
    services[1].watchedBox = Box(4);
    services[1].reply = GbkText(UserText::ServiceFallback);
    Box(3)->setText(Q("http://example.com/"));
    Box(4)->setText(Q("previous"));
    int changes = 0;
    QObject::connect(Box(4), &QLineEdit::textChanged, [&changes] { ++changes; });
    QTest::mouseClick(Button(2), Qt::LeftButton);
    // The box still held its old text during the call, so it is not cleared before the request.
    EXPECT_EQ(services[1].resultBoxDuringCall, std::vector<QString>{Q("previous")});
    // A single textChanged signal means the answer is written once, with no intermediate value.
    EXPECT_EQ(changes, 1);
    // The reply was given as code page 936 text, and the box shows it decoded.
    EXPECT_EQ(Box(4)->text(), Q("发生未定义错误，请尝试其它短网址服务！"));
    // After the command the button stays enabled and the source box stays editable.
    EXPECT_TRUE(Button(2)->isEnabled());
    EXPECT_FALSE(Box(3)->isReadOnly());
}

TEST_F(MainWindowTest, SpaceOnTheFocusedButtonRunsTheCommand)
{
    QApplication::setActiveWindow(&window);
    Box(1)->setText(Q("http://example.com/"));
    Button(1)->setFocus(Qt::TabFocusReason);
    // Space on a focused button clicks it, running the same command as a mouse click.
    QTest::keyClick(Button(1), Qt::Key_Space);
    EXPECT_EQ(services[0].received.size(), 1U);
    EXPECT_EQ(Box(2)->text(), Q("http://tamlo.cn/1"));
}

// A picture of each page, for a person to look at.
TEST_F(MainWindowTest, ScreenshotOfEachPage)
{
    // mkpath creates the directory and its missing parents and returns true if it already exists;
    // the path comes from a build-time macro.
    QDir().mkpath(QStringLiteral(TAMLO_SCREENSHOT_DIR));
    Box(1)->setText(Q("http://www.example.com/一个很长的网址?id=12345"));
    Box(2)->setText(Q("http://tamlo.cn/abc"));
    Box(3)->setText(Q("http://www.example.com/"));
    Box(4)->setText(Q("发生未定义错误，请尝试其它短网址服务！"));
    auto* tabs = Control<QTabWidget>("选择夹1");
    for (int page = 1; page <= 3; ++page) {
        tabs->setCurrentIndex(page - 1);
        const QString path = QStringLiteral(TAMLO_SCREENSHOT_DIR "/tab%1.png").arg(page);
        const QPixmap picture = window.grab();
        // Dividing by the device pixel ratio compares logical size, so a high-DPI screen's larger
        // pixmap still matches 368x160.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(368, 160));
        // One file per page, named tab1.png to tab3.png.
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }
}

}  // namespace
}  // namespace tamlo
