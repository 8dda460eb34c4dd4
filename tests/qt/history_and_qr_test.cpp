// The window's additions: every result recorded before it is shown, the
// result boxes' menu, the QR code dialog (read back by an independent
// decoder) and the history dialog. Screenshots go to the build folder.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "app/history_recording.h"
#include "app/qr_code.h"
#include "message_box_watcher.h"
#include "qt/box_text.h"
#include "qt/history_dialog.h"
#include "qt/main_window.h"
#include "qt/qr_dialog.h"
#include "qt/qr_image.h"
#include "qt/qt_translations.h"
#include "services/service_routines.h"
#include "temp_folder.h"
#include "text/code_page.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

// The expected texts are UTF-8 literals, many of them Chinese, turned into QString.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Makes the screenshot folder before saving into it; the result of save is ignored, so a
// screenshot never fails a test.
void SaveScreenshot(QWidget& widget, const char* name)
{
    QDir().mkpath(QStringLiteral(TAMLO_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(TAMLO_SCREENSHOT_DIR "/") + QString::fromUtf8(name));
}

// What zbarimg, an independent QR decoder, reads from a picture file.
std::string DecodeWithZbar(const fs::path& png)
{
    // A missing decoder gives a message in place of decoded text, so the comparison fails and
    // shows what to install.
    if (std::system("command -v zbarimg >/dev/null") != 0) {
        return "(zbarimg is missing: install Debian's zbar-tools)";
    }
    // Its standard error only talks about D-Bus.
    const std::string command = "zbarimg --quiet --raw '" + png.string() + "' 2>/dev/null";
    std::string output;
    // The "e" in the mode asks glibc to set close-on-exec on the pipe, so other child processes do
    // not inherit it.
    if (FILE* pipe = ::popen(command.c_str(), "re")) {
        char buffer[512];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, n);
        }
        ::pclose(pipe);
    }
    // Drops the newline that ends the decoder's output, so a single decoded code compares equal to
    // the encoded address.
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// A window whose three pages answer with fixed texts, wired to a real history store in a temporary
// folder; pages 1 and 2 answer with addresses and page 3 with the fallback text.
class WindowHistoryTest : public ::testing::Test {
protected:
    // Members are built in declaration order: folder, store, problemLines, then window, so the
    // routines and the window get a store and problem lines that already exist.
    WindowHistoryTest()
        : store(folder.Path() / "tamlo_shorturl" / "history.sqlite", 100),
          window(RecordingRoutines(
              {Reply("http://tamlo.cn/1"), Reply("http://dwz.cn/2"), Reply(GbkText(UserText::ServiceFallback).CStr())},
              store, problemLines))
    {
        // The window gets the same store and problem lines the routines record into; without
        // UseHistory the result box menu has no history entry.
        window.UseHistory(store, problemLines);
        window.show();
    }

    // Ignores the typed address and answers text every time.
    static ServiceRoutine Reply(const char* text)
    {
        return [text](const Text&) { return Text(text); };
    }
    QLineEdit* Box(int number) { return window.findChild<QLineEdit*>(Q("编辑框") + QString::number(number)); }
    QPushButton* Button(int number) { return window.findChild<QPushButton*>(Q("按钮") + QString::number(number)); }
    void Shorten(int page, const QString& longUrl)
    {
        window.Tabs().setCurrentIndex(page - 1);
        Box(2 * page - 1)->setText(longUrl);
        QTest::mouseClick(Button(page), Qt::LeftButton);
    }
    // Separators are left out, so the list holds only the entries a user can pick.
    static QStringList ActionTexts(const QMenu& menu)
    {
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        return texts;
    }
    // Matches the whole text exactly; nullptr when no entry has it.
    static QAction* ActionNamed(const QMenu& menu, const char* text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == Q(text)) {
                return action;
            }
        }
        return nullptr;
    }

    testing::TempFolder folder;
    HistoryStore store;
    HistoryProblemLines problemLines;
    MainWindow window;
};

TEST_F(WindowHistoryTest, EachResultIsRecordedBeforeTheBoxShowsIt)
{
    // Each time page 1's result box changes, the number of stored entries is taken; {1} means the
    // box changed once and the record was already in the store at that moment.
    std::vector<std::size_t> recordsWhenShown;
    QObject::connect(Box(2), &QLineEdit::textChanged, [&] { recordsWhenShown.push_back(store.List().entries.size()); });
    Shorten(1, Q("http://例子.cn/页"));
    Shorten(2, Q("http://example.com/b"));
    Shorten(3, Q("http://example.com/fails"));  // the fallback text is not a result
    EXPECT_EQ(Box(2)->text(), Q("http://tamlo.cn/1"));
    EXPECT_EQ(recordsWhenShown, std::vector<std::size_t>{1});
    // Two entries: page 3's fallback text was not recorded, and the listing is newest first, so
    // page 2's entry comes before page 1's.
    const std::vector<HistoryEntry> entries = store.List().entries;
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].service, "baidu");
    EXPECT_EQ(entries[0].longUrl, "http://example.com/b");
    EXPECT_EQ(entries[1].service, "tamlo");
    EXPECT_EQ(entries[1].longUrl, "http://例子.cn/页");
    EXPECT_EQ(entries[1].shortUrl, "http://tamlo.cn/1");
}

TEST_F(WindowHistoryTest, CorruptHistoryDoesNotStopTheWindow)
{
    fs::create_directories(store.File()->parent_path());
    // 4096 'x' bytes stand where the database should be; opening it fails, yet the result must
    // still reach the box.
    std::ofstream(*store.File(), std::ios::binary) << std::string(4096, 'x');
    Shorten(2, Q("http://example.com/b"));
    EXPECT_EQ(Box(4)->text(), Q("http://dwz.cn/2"));
}

struct MenuCase {
    const char* name;
    const char* boxText;
    bool offersQrCode;
};

TEST_F(WindowHistoryTest, ResultBoxMenuOffersQrCodeOnlyForAnAddress)
{
    // Only a full address with a scheme and no blanks gets the QR entry; text from a reply that
    // merely looks like one does not.
    const MenuCase cases[] = {
        {"empty box", "", false},
        {"fallback text", "发生未定义错误，请尝试其它短网址服务！", false},
        {"a script address from a reply", "javascript:alert(1)", false},
        {"a lone path", "/abc", false},
        {"a blank inside", "http://tamlo.cn/a b", false},
        {"an address", "http://tamlo.cn/1", true},
    };
    for (const MenuCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Filled as the program fills it, through code page 936, hence the conversion from UTF-8
        // first.
        SetBoxText(*Box(2), Utf8ToGbk(Text(testCase.boxText)));
        const std::unique_ptr<QMenu> menu = window.ResultBoxMenu(*Box(2));
        const QStringList texts = ActionTexts(*menu);
        // At least the box's own entries plus the history entry, which is always the last.
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts.last(), Q("历史记录…"));
        EXPECT_EQ(texts.contains(Q("二维码…")), testCase.offersQrCode);
        // The box's own entries (copy, select all) stay first.
        EXPECT_EQ(menu->actions().first()->isSeparator(), false);
    }
    SetBoxText(*Box(2), Text("http://tamlo.cn/1"));
    const std::unique_ptr<QMenu> menu = window.ResultBoxMenu(*Box(2));
    // Popup and a short wait let the menu lay out and paint before it is grabbed.
    menu->popup(window.mapToGlobal(QPoint(20, 100)));
    QTest::qWait(50);
    SaveScreenshot(*menu, "result_box_menu.png");
}

TEST(ResultBoxMenuTest, NoHistoryEntryWithoutAHistory)
{
    // A window made with only a first routine and never given UseHistory.
    MainWindow window({[](const Text&) { return Text("http://x"); }, {}, {}});
    auto* box = window.findChild<QLineEdit*>(Q("编辑框2"));
    SetBoxText(*box, Text("http://tamlo.cn/1"));
    const std::unique_ptr<QMenu> menu = window.ResultBoxMenu(*box);
    for (const QAction* action : menu->actions()) {
        EXPECT_NE(action->text(), Q("历史记录…"));
    }
}

TEST_F(WindowHistoryTest, QrCodeDialogShowsTheAddressAndSavesAPngADecoderReads)
{
    SetBoxText(*Box(2), Text("http://tamlo.cn/1"));
    const std::unique_ptr<QMenu> menu = window.ResultBoxMenu(*Box(2));
    // trigger() runs the entry as a click would, without showing the menu.
    ActionNamed(*menu, "二维码…")->trigger();
    // The dialog is made a child of the window, which is how findChild reaches it.
    auto* dialog = window.findChild<QrDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), Q("二维码"));
    EXPECT_EQ(dialog->Address(), Q("http://tamlo.cn/1"));
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("qrSave"))->isEnabled());
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("qrSave"))->text(), Q("保存…"));
    const fs::path png = folder.Path() / "code.png";
    // SaveTo writes straight to the path without a file dialog; the independent decoder then reads
    // the file back.
    ASSERT_TRUE(dialog->SaveTo(QString::fromStdString(png.string())));
    EXPECT_EQ(DecodeWithZbar(png), "http://tamlo.cn/1");
    QTest::qWait(50);
    SaveScreenshot(*dialog, "qr_dialog.png");
    dialog->close();
}

// The save dialog as the user meets it: HOME and the XDG settings point into
// a fresh folder, so where it opens depends only on what the test makes.
class QrSaveTest : public ::testing::Test {
protected:
    // HOME and XDG_CONFIG_HOME are process-wide, so they are saved here and put back in the
    // destructor for the tests that follow.
    QrSaveTest()
        : savedHome_(qgetenv("HOME")),
          savedConfig_(qgetenv("XDG_CONFIG_HOME")),
          home_(QString::fromStdString(folder_.Path().string()))
    {
        qputenv("HOME", home_.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_ + QStringLiteral("/.config")).toUtf8());
        // Qt's own texts in Chinese, as the program has them: the screenshot
        // shows the save dialog a user sees.
        InstallChineseQtTranslations(translator_);
        // dialog_ is a QPointer: if the dialog is destroyed first it reads as null, and deleting
        // null does nothing.
        dialog_ = new QrDialog(Q("http://dwz.cn/abc"), nullptr);
        dialog_->show();
    }
    ~QrSaveTest() override
    {
        delete dialog_.data();
        QCoreApplication::removeTranslator(&translator_);
        qputenv("HOME", savedHome_);
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    // The folder the file dialog currently shows, as an absolute path.
    static QString FolderOf(const QFileDialog& save) { return save.directory().absolutePath(); }
    static QString ProposedName(const QFileDialog& save)
    {
        // Empty when nothing is selected; otherwise only the file name part of the first
        // selection.
        return save.selectedFiles().isEmpty() ? QString() : QFileInfo(save.selectedFiles().front()).fileName();
    }
    // Types `name` where the dialog proposed its own, then presses 保存.
    static void TypeNameAndSave(QFileDialog& save, const QString& name)
    {
        // fileNameEdit exists only in Qt's own dialog, not in a native one; Return then accepts as
        // the save button would.
        auto* edit = save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr) << "not Qt's own file dialog";
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The line that tells where the picture went; hidden until a save succeeds.
    QLabel* SavedLine() const { return dialog_->findChild<QLabel*>(QStringLiteral("qrSaved")); }

    testing::TempFolder folder_;
    QTranslator translator_;
    QByteArray savedHome_;
    QByteArray savedConfig_;
    QString home_;
    QPointer<QrDialog> dialog_;
};

TEST_F(QrSaveTest, OpensInPicturesProposesTheAddressAndAddsPng)
{
    // The folder this run saved to last wins over the rest, so this test
    // runs in a process of its own (as CTest runs each test).
    QPointer<QFileDialog> save = dialog_->OpenSaveDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(FolderOf(*save), home_) << "no pictures folder: the home folder";
    // The proposed name is the address without its scheme, each slash, question mark or equals
    // sign a dash, and .png added: host/abc gives host-abc.png, and host/路径?a=1 gives
    // host-路径-a-1.png.
    EXPECT_EQ(ProposedName(*save), Q("dwz.cn-abc.png"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->defaultSuffix(), Q("png"));
    EXPECT_TRUE(save->isModal());
    save->reject();

    // Once a Pictures folder exists in HOME, it is preferred over HOME itself.
    ASSERT_TRUE(QDir(home_).mkpath(Q("Pictures")));
    save = dialog_->OpenSaveDialog();
    EXPECT_EQ(FolderOf(*save), home_ + Q("/Pictures"));
    QTest::qWait(50);
    SaveScreenshot(*save, "qr_save_dialog.png");
    save->reject();

    // XDG's own setting names another pictures folder.
    ASSERT_TRUE(QDir(home_).mkpath(Q(".config")) && QDir(home_).mkpath(Q("图片")));
    // A user-dirs.dirs entry naming another folder wins over the default Pictures; $HOME in it
    // stands for the HOME set above.
    std::ofstream(folder_.Path() / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/图片\"\n";
    save = dialog_->OpenSaveDialog();
    EXPECT_EQ(FolderOf(*save), home_ + Q("/图片"));

    // A name typed without an extension, in another folder.
    ASSERT_TRUE(QDir(home_).mkpath(Q("codes")));
    // Moves the open dialog into the new folder before the name is typed.
    save->setDirectory(home_ + Q("/codes"));
    EXPECT_FALSE(SavedLine()->isVisible());
    {
        testing::MessageBoxWatcher watcher;
        TypeNameAndSave(*save, Q("mine"));
        // The wait gives a message box, if one opens, time to appear before the watcher is asked.
        QTest::qWait(100);
        EXPECT_FALSE(watcher.Observed().seen) << "success opens no message: " << watcher.Observed().text.toStdString();
    }
    // The name was typed without an extension; the default suffix added .png.
    const QString path = home_ + Q("/codes/mine.png");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(DecodeWithZbar(path.toStdString()), "http://dwz.cn/abc");
    EXPECT_TRUE(SavedLine()->isVisible());
    EXPECT_EQ(SavedLine()->text(), Q("已保存到 ") + path);
    EXPECT_EQ(SavedLine()->toolTip(), path);
    QTest::qWait(50);
    SaveScreenshot(*dialog_, "qr_dialog_saved.png");

    // The folder is remembered, also by the next dialog of this run.
    save = dialog_->OpenSaveDialog();
    EXPECT_EQ(FolderOf(*save), home_ + Q("/codes"));
    save->reject();
    {
        QrDialog next(Q("http://bailu.cn/路径?a=1"), nullptr);
        save = next.OpenSaveDialog();
        EXPECT_EQ(FolderOf(*save), home_ + Q("/codes"));
        EXPECT_EQ(ProposedName(*save), Q("bailu.cn-路径-a-1.png"));
        save->reject();
    }
    // ... while it is there.
    ASSERT_TRUE(QDir(home_ + Q("/codes")).removeRecursively());
    save = dialog_->OpenSaveDialog();
    // With the remembered folder gone, the dialog falls back to the XDG pictures folder again.
    EXPECT_EQ(FolderOf(*save), home_ + Q("/图片"));
    save->reject();
}

TEST_F(QrSaveTest, OnlyAFailureOpensAMessage)
{
    // The name leads nowhere: a link into a folder that does not exist, which
    // even root cannot write through.
    fs::create_directories(folder_.Path() / "codes");
    // A dangling link: writing to its name would follow it into the missing folder.
    fs::create_symlink(folder_.Path() / "missing" / "code.png", folder_.Path() / "codes" / "code.png");
    QPointer<QFileDialog> save = dialog_->OpenSaveDialog();
    const QString before = FolderOf(*save);
    save->setDirectory(home_ + Q("/codes"));
    testing::MessageBoxWatcher watcher;
    TypeNameAndSave(*save, Q("code"));
    // Spins the event loop for up to 5000 ms until the message box is seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.Observed().seen; }, 5000));
    EXPECT_EQ(watcher.Observed().text, Q("无法保存文件：") + home_ + Q("/codes/code.png"));
    EXPECT_EQ(watcher.Observed().icon, QMessageBox::Warning);
    EXPECT_FALSE(SavedLine()->isVisible());
    // A failed save is no folder to remember.
    save = dialog_->OpenSaveDialog();
    // The folder the dialog opened in before the failed save is still the one proposed.
    EXPECT_EQ(FolderOf(*save), before);
    save->reject();
}

// For three lengths of address and 1, 3 or 8 pixels per module, the picture must be square, a
// whole number of modules wide, strictly black and white, with a white quiet zone.
TEST(QrCodeTest, DecodesBackAtWholePixelModulesWithQuietZone)
{
    const char* addresses[] = {
        "http://dwz.cn/a",
        "http://bailu.cn/xyz?from=qr&n=1",
        "http://tamlo.cn/0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789",
    };
    testing::TempFolder folder;
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        for (int pixels : {1, 3, 8}) {
            const std::optional<QImage> image = QrCodeImage(Q(address), pixels);
            ASSERT_TRUE(image.has_value());
            ASSERT_EQ(image->width(), image->height());
            ASSERT_EQ(image->width() % pixels, 0);
            // Only black and white, and a white border of four modules.
            const int border = QrQuietZoneModules * pixels;
            for (int y = 0; y < image->height(); ++y) {
                for (int x = 0; x < image->width(); ++x) {
                    const int gray = qGray(image->pixel(x, y));
                    ASSERT_TRUE(gray == 0 || gray == 255) << x << "," << y;
                    const bool inBorder =
                        x < border || y < border || x >= image->width() - border || y >= image->height() - border;
                    if (inBorder) {
                        ASSERT_EQ(gray, 255) << x << "," << y;
                    }
                }
            }
            // Each module is a solid square: every pixel equals its module's first pixel.
            for (int y = 0; y < image->height(); ++y) {
                for (int x = 0; x < image->width(); ++x) {
                    // x - x % pixels rounds down to the module's first column: with 3 pixels per
                    // module, x = 7 gives 6, and likewise for y.
                    ASSERT_EQ(image->pixel(x, y), image->pixel(x - x % pixels, y - y % pixels));
                }
            }
            // The 1-pixel picture is checked only for its structure; the decoder reads the 3- and
            // 8-pixel ones.
            if (pixels >= 3) {
                const fs::path png = folder.Path() / "code.png";
                ASSERT_TRUE(image->save(QString::fromStdString(png.string()), "PNG"));
                EXPECT_EQ(DecodeWithZbar(png), address);
            }
        }
    }
}

// A file size limit stands in for a disk that fills up halfway through the
// picture: the process may write only a few bytes to any file.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // The default action of SIGXFSZ ends the process, so it is ignored for the life of the
        // limit and the old handler kept for the destructor.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails instead
        rlimit limit = before_;
        // Only the soft limit changes and the hard one stays, so the destructor can raise the soft
        // limit back without privileges.
        limit.rlim_cur = bytes;
        // The test asserts this, so a refused limit shows up as that and not as a save that
        // succeeded.
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        // The limit is restored first, so no write can meet the default SIGXFSZ action in between.
        std::signal(SIGXFSZ, previousHandler_);
    }
    bool IsSet() const { return set_; }

private:
    rlimit before_{};
    void (*previousHandler_)(int) = nullptr;
    bool set_ = false;
};

// Names only, sorted, so the listing can be compared with a fixed vector whatever order the
// directory gives.
std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(QrCodeTest, SaveThatFailsPartwayLeavesNoFileAndKeepsAnOlderOne)
{
    QrDialog dialog(Q("http://tamlo.cn/1"), nullptr);
    const testing::TempFolder folder;
    const fs::path fresh = folder.Path() / "fresh.png";
    const fs::path older = folder.Path() / "older.png";
    std::ofstream(older, std::ios::binary) << "the older picture";
    {
        // Both saves below are expected to fail under a 64-byte limit; the scope ends the limit
        // before any file is checked or written afterwards.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsSet()) << "setrlimit(RLIMIT_FSIZE) failed";
        EXPECT_FALSE(dialog.SaveTo(QString::fromStdString(fresh.string())));
        EXPECT_FALSE(dialog.SaveTo(QString::fromStdString(older.string())));
    }
    // Neither a partial fresh.png nor any other leftover may remain, and older.png keeps its
    // bytes: the failed save did not replace it.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"older.png"});
    std::ifstream olderFile(older, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(olderFile), {}), "the older picture");
    // Without the limit the same saves succeed, the older file replaced.
    ASSERT_TRUE(dialog.SaveTo(QString::fromStdString(older.string())));
    // Without the limit both saves succeed, and older.png is replaced by a picture the decoder
    // reads.
    ASSERT_TRUE(dialog.SaveTo(QString::fromStdString(fresh.string())));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"fresh.png", "older.png"}));
    EXPECT_EQ(DecodeWithZbar(older), "http://tamlo.cn/1");
}

TEST(QrCodeTest, AddressTooLongForAnyCodeIsRefused)
{
    // 3000 characters after the prefix is more than any QR code version holds in byte mode, so no
    // image is made.
    const QString tooLong = QStringLiteral("http://tamlo.cn/") + QString(3000, QLatin1Char('a'));
    EXPECT_FALSE(QrCodeImage(tooLong, 4).has_value());
    QrDialog dialog(tooLong, nullptr);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("qrSave"))->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("qrPicture"))->text(), Q("网址太长，无法生成二维码"));
    const testing::TempFolder folder;  // no fixed name in the shared temporary folder
    const fs::path never = folder.Path() / "never.png";
    EXPECT_FALSE(dialog.SaveTo(QString::fromStdString(never.string())));
    EXPECT_FALSE(fs::exists(never));
}

class HistoryDialogTest : public WindowHistoryTest {
protected:
    void SetUp() override
    {
        // Three records one minute apart, times in milliseconds: the second is 60 000 ms after the
        // first; Record returns nullopt when the record was stored.
        ASSERT_EQ(store.Record({1'700'000'000'000, "tamlo", "http://example.com/first", "http://tamlo.cn/a"}),
                  std::nullopt);
        ASSERT_EQ(store.Record({1'700'000'060'000, "baidu", "http://例子.cn/second", "http://dwz.cn/b"}), std::nullopt);
        ASSERT_EQ(store.Record({1'700'000'120'000, "bailu", "http://example.com/third", "http://bailu.cn/c"}),
                  std::nullopt);
    }
    // Opens the dialog through the history entry of page 1's result box menu, as a user would.
    HistoryDialog* OpenFromMenu()
    {
        const std::unique_ptr<QMenu> menu = window.ResultBoxMenu(*Box(2));
        ActionNamed(*menu, "历史记录…")->trigger();
        // The newest: a closed one is deleted only later.
        const QList<HistoryDialog*> dialogs = window.findChildren<HistoryDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }
    // One column's texts, top to bottom; the tests read column 0 as the time, 1 as the service's
    // shown name, 2 as the short address and 3 as the long one.
    static QStringList Column(HistoryDialog& dialog, int column)
    {
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("historyList"));
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            texts << list->topLevelItem(row)->text(column);
        }
        return texts;
    }
};

TEST_F(HistoryDialogTest, ListsNewestFirstAndFilters)
{
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), Q("历史记录"));
    // Newest first: the record made last is at the top.
    EXPECT_EQ(Column(*dialog, 2), (QStringList{Q("http://bailu.cn/c"), Q("http://dwz.cn/b"), Q("http://tamlo.cn/a")}));
    EXPECT_EQ(Column(*dialog, 1), (QStringList{Q("百路短网址"), Q("百度短网址"), Q("Tamlo短网址")}));
    EXPECT_EQ(Column(*dialog, 3).at(1), Q("http://例子.cn/second"));
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("historyProblem"))->isVisible());
    QTest::qWait(50);
    SaveScreenshot(*dialog, "history_dialog.png");

    auto* filter = dialog->findChild<QLineEdit*>(QStringLiteral("historyFilter"));
    // Matching ignores case and also searches the long address: EXAMPLE finds the two lowercase
    // example addresses, and 例子 finds the second record only through its long address.
    QTest::keyClicks(filter, QStringLiteral("EXAMPLE"));
    EXPECT_EQ(Column(*dialog, 2), (QStringList{Q("http://bailu.cn/c"), Q("http://tamlo.cn/a")}));
    filter->setText(Q("dwz"));
    EXPECT_EQ(Column(*dialog, 2), QStringList{Q("http://dwz.cn/b")});
    filter->setText(Q("例子"));
    EXPECT_EQ(Column(*dialog, 2), QStringList{Q("http://dwz.cn/b")});
    dialog->close();
}

TEST_F(HistoryDialogTest, CopiesTheSelectedShortAddressAndSaysSo)
{
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("historyList"));
    auto* copied = dialog->findChild<QLabel*>(QStringLiteral("historyCopied"));
    // Row 1 is the middle record, the second newest.
    list->setCurrentItem(list->topLevelItem(1));
    QApplication::clipboard()->clear();
    EXPECT_FALSE(copied->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("historyCopy")), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), Q("http://dwz.cn/b"));
    EXPECT_TRUE(copied->isVisible());
    EXPECT_EQ(copied->text(), Q("已复制"));
    QTest::qWait(50);
    SaveScreenshot(*dialog, "history_dialog_copied.png");
    // It belongs to the row copied, and goes by itself after a moment.
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_FALSE(copied->isVisible());
    // Return on the list copies the current row as the button does.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), Q("http://tamlo.cn/a"));
    EXPECT_TRUE(copied->isVisible());
    // Within five seconds the note goes away without any further step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !copied->isVisible(); }, 5000));
    dialog->close();
}

// A step applied to the one open dialog and the enabled state expected after it; the steps run in
// order, each on the state the previous one left.
struct ButtonsCase {
    const char* name;
    std::function<void(HistoryDialog&)> step;
    bool copyEnabled;
    bool clearEnabled;
};

TEST_F(HistoryDialogTest, ButtonsWantARecordAndASelection)
{
    const auto list = [](HistoryDialog& dialog) {
        return dialog.findChild<QTreeWidget*>(QStringLiteral("historyList"));
    };
    const auto filter = [](HistoryDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("historyFilter"));
    };
    const ButtonsCase cases[] = {
        {"filled: the newest row is selected", [](HistoryDialog&) {}, true, true},
        {"no row selected", [&](HistoryDialog& dialog) { list(dialog)->clearSelection(); }, false, true},
        {"a row selected again",
         [&](HistoryDialog& dialog) { list(dialog)->setCurrentItem(list(dialog)->topLevelItem(2)); }, true, true},
        {"a filter hides every record", [&](HistoryDialog& dialog) { filter(dialog)->setText(Q("nowhere")); }, false,
         true},
        {"the filter lets one through", [&](HistoryDialog& dialog) { filter(dialog)->setText(Q("dwz")); }, true, true},
        {"cleared",
         [&](HistoryDialog& dialog) {
             filter(dialog)->clear();
             // The watcher answers Yes to the confirmation, so the history is really cleared and
             // both buttons turn off.
             testing::MessageBoxWatcher watcher(QMessageBox::Yes);
             QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("historyClear")), Qt::LeftButton);
         },
         false, false},
    };
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    for (const ButtonsCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.step(*dialog);
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("historyCopy"))->isEnabled(), testCase.copyEnabled);
        EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("historyClear"))->isEnabled(), testCase.clearEnabled);
    }
    dialog->close();

    // Opened on an empty history.
    dialog = OpenFromMenu();
    // The last case cleared the history, so this dialog opens on an empty list.
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("historyCopy"))->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("historyClear"))->isEnabled());
    QTest::qWait(50);
    SaveScreenshot(*dialog, "history_dialog_empty.png");
    dialog->close();
}

TEST_F(HistoryDialogTest, ColumnsKeepTheirWidthWhenEmptyOrCleared)
{
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("historyList"));
    const int columns = 3;  // the last one stretches to the dialog's edge
    std::vector<int> filled;
    filled.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        // Widths taken while the three records are listed, to compare with after clearing and
        // reopening.
        filled.push_back(list->columnWidth(column));
    }
    // A time as the list shows it fits, header or no rows.
    EXPECT_GT(filled[0], list->fontMetrics().horizontalAdvance(list->topLevelItem(0)->text(0)));
    {
        testing::MessageBoxWatcher watcher(QMessageBox::Yes);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("historyClear")), Qt::LeftButton);
    }
    ASSERT_EQ(list->topLevelItemCount(), 0);
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE(column);
        // Clearing must neither shrink a column below its filled width nor to little more than its
        // header; here "more than twice the header's width" is the bound.
        EXPECT_GE(list->columnWidth(column), filled[static_cast<std::size_t>(column)]) << "after clearing";
        const QString header = list->headerItem()->text(column);
        EXPECT_GT(list->columnWidth(column), list->fontMetrics().horizontalAdvance(header) * 2)
            << "shrunk to its header";
    }
    // The time column keeps exactly its filled width.
    EXPECT_EQ(list->columnWidth(0), filled[0]);
    dialog->close();

    dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    list = dialog->findChild<QTreeWidget*>(QStringLiteral("historyList"));
    // A dialog opened on an empty history starts at least as wide, column by column.
    for (int column = 0; column < columns; ++column) {
        EXPECT_GE(list->columnWidth(column), filled[static_cast<std::size_t>(column)]) << "opened empty: " << column;
    }
    dialog->close();
}

TEST_F(HistoryDialogTest, ClearsOnlyAfterConfirmation)
{
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    auto* clear = dialog->findChild<QPushButton*>(QStringLiteral("historyClear"));
    EXPECT_EQ(clear->text(), Q("清除历史"));
    {
        // No answers the confirmation: both the store and the list keep all three rows.
        testing::MessageBoxWatcher watcher(QMessageBox::No);
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_TRUE(watcher.Observed().seen);
        EXPECT_EQ(watcher.Observed().text, Q("确定要清除全部历史记录吗？"));
    }
    EXPECT_EQ(store.List().entries.size(), 3U);
    EXPECT_EQ(Column(*dialog, 2).size(), 3);
    {
        testing::MessageBoxWatcher watcher(QMessageBox::Yes);
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_TRUE(watcher.Observed().seen);
    }
    EXPECT_TRUE(store.List().entries.empty());
    EXPECT_TRUE(Column(*dialog, 2).isEmpty());
    dialog->close();
}

TEST_F(HistoryDialogTest, SaysWhatIsWrongWithTheFile)
{
    fs::resize_file(*store.File(), 0);
    // The file becomes 4096 'x' bytes, which SQLite rejects; the dialog shows the path and
    // SQLite's own message in parentheses.
    std::ofstream(*store.File(), std::ios::binary) << std::string(4096, 'x');
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    auto* problem = dialog->findChild<QLabel*>(QStringLiteral("historyProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), Q("历史记录数据库已损坏：") + QString::fromStdString(store.File()->string()) +
                                   Q("（file is not a database）"));
    // With an unreadable file the list is empty rather than partly filled.
    EXPECT_TRUE(Column(*dialog, 2).isEmpty());
    QTest::qWait(50);
    SaveScreenshot(*dialog, "history_dialog_problem.png");
    dialog->close();
}

TEST_F(HistoryDialogTest, SaysWhenTheLatestResultCouldNotBeRecorded)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.File()->c_str(), &other), SQLITE_OK);
    // A second connection takes the write lock with BEGIN IMMEDIATE, so the store's insert meets a
    // locked database; the result is still shown and the dialog reports the missed record.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Shorten(1, Q("http://example.com/while-locked"));
    EXPECT_EQ(Box(2)->text(), Q("http://tamlo.cn/1"));
    HistoryDialog* dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    auto* problem = dialog->findChild<QLabel*>(QStringLiteral("historyProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), Q("最近一次结果未记入历史：历史记录数据库被其他程序占用：") +
                                   QString::fromStdString(store.File()->string()) + Q("（database is locked）"));
    EXPECT_EQ(Column(*dialog, 2).size(), 3);  // what is there can still be read
    dialog->close();
    // Releasing the lock lets the next result be recorded; the problem line then goes away.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Shorten(1, Q("http://example.com/after"));
    dialog = OpenFromMenu();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("historyProblem"))->isVisible());
    // The newest entry's long address is the one typed after the lock was released.
    EXPECT_EQ(Column(*dialog, 3).first(), Q("http://example.com/after"));
    dialog->close();
}

}  // namespace
}  // namespace tamlo
