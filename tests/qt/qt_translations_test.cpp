// Qt's own texts in the window read Chinese once the start-up has installed
// qtbase_zh_CN: the result box's menu and a message box's buttons.
#include "qt/qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "qt/main_window.h"

namespace tamlo {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// An entry as the user reads it: no shortcut after the tab, no "&" marker,
// no "(&C)" accelerator that Chinese catalogues append.
QString Readable(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QStringList MenuEntries(QLineEdit& box)
{
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries << Readable(action->text());
        }
    }
    return entries;
}

QString ButtonText(QMessageBox::StandardButton which)
{
    QMessageBox box;
    box.setStandardButtons(which);
    return Readable(box.button(which)->text());
}

// Installs through the start-up's own function and takes it out again, so no
// other test sees Chinese texts.
class InstalledTranslations {
public:
    explicit InstalledTranslations(const QString& folder)
        : installed_(InstallChineseQtTranslations(translator_, folder))
    {
    }
    ~InstalledTranslations() { QCoreApplication::removeTranslator(&translator_); }
    InstalledTranslations(const InstalledTranslations&) = delete;
    InstalledTranslations& operator=(const InstalledTranslations&) = delete;
    bool Installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_;
};

struct TextCase {
    const char* what;
    QString shown;
    const char* chinese;
};

TEST(QtTranslationsTest, ResultBoxMenuAndDialogButtonsReadChinese)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        << "no qtbase_zh_CN.qm in " << folder.toStdString() << ": install Debian's qt6-translations-l10n";
    InstalledTranslations translations(folder);
    ASSERT_TRUE(translations.Installed());

    // The window's own result box, as its menu is built for the user.
    MainWindow window({[](const Text&) { return Text(); }, {}, {}});
    auto* resultBox = window.findChild<QLineEdit*>(Q("编辑框2"));
    ASSERT_NE(resultBox, nullptr);
    resultBox->setText(QStringLiteral("http://tamlo.cn/1"));
    const QStringList entries = MenuEntries(*resultBox);
    const std::unique_ptr<QMenu> windowMenu = window.ResultBoxMenu(*resultBox);
    EXPECT_EQ(Readable(windowMenu->actions().first()->text()).toStdString(), "复制")
        << "the box's own entries come first";

    const TextCase cases[] = {
        {"copy entry", entries.value(entries.indexOf(Q("复制"))), "复制"},
        {"select-all entry", entries.value(entries.indexOf(Q("全选"))), "全选"},
        {"yes button", ButtonText(QMessageBox::Yes), "是"},
        {"no button", ButtonText(QMessageBox::No), "否"},
        {"cancel button", ButtonText(QMessageBox::Cancel), "取消"},
    };
    for (const TextCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(testCase.shown.toStdString(), testCase.chinese)
            << "menu: " << entries.join(QStringLiteral(", ")).toStdString();
    }
    for (const QString& entry : entries) {
        EXPECT_FALSE(entry.contains(QRegularExpression(QStringLiteral("^[A-Za-z ]+$"))))
            << "an English entry in the menu: " << entry.toStdString();
    }

    // A look at it: the window with the menu open over its result box, as the
    // screen shows them (run under Xvfb with QT_QPA_PLATFORM=xcb for a real one).
    window.show();
    windowMenu->popup(resultBox->mapToGlobal(QPoint(40, 12)));
    QTest::qWait(200);
    const QRect shown = window.frameGeometry().united(windowMenu->geometry()).adjusted(-4, -4, 4, 4);
    QDir().mkpath(QStringLiteral(TAMLO_SCREENSHOT_DIR));
    EXPECT_TRUE(window.screen()
                    ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                    .save(QStringLiteral(TAMLO_SCREENSHOT_DIR "/result_box_menu_zh.png")));
}

TEST(QtTranslationsTest, MissingTranslationsLeaveQtsEnglishTexts)
{
    const QTemporaryDir emptyFolder;
    ASSERT_TRUE(emptyFolder.isValid());
    InstalledTranslations translations(emptyFolder.path());
    EXPECT_FALSE(translations.Installed());

    QLineEdit box(QStringLiteral("http://tamlo.cn/1"));
    const QStringList entries = MenuEntries(box);
    EXPECT_TRUE(entries.contains(QStringLiteral("Copy"))) << entries.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Select All")));
    EXPECT_EQ(ButtonText(QMessageBox::Yes).toStdString(), "Yes");
}

}  // namespace
}  // namespace tamlo
