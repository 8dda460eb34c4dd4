// The result boxes' context menu and the two dialogs it opens, driven as a
// user: the menu popped up on a box and an entry chosen, the QR code shown
// and saved through the save dialog (its folder read off the open dialog),
// the history listed, filtered, copied and cleared after the question, its
// buttons and columns in each state of the list.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driving.h"
#include "services_stand_in.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/box_text.h"
#include "windows/history_dialog.h"
#include "windows/program_composition.h"
#include "windows/qr_dialog.h"
#include "windows/qr_picture.h"
#include "windows/wide_text.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ClassOf;
using testing::ListRows;
using testing::VisibleThreadWindow;
using testing::VisibleWindowOfClass;
using testing::WhenWindowAppears;

// Each entry's text, "-" for a separator, "(grey)" added to a disabled one.
std::vector<std::wstring> MenuEntries(HMENU menu)
{
    std::vector<std::wstring> entries;
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) != 0) {
            entries.emplace_back(L"-");
            continue;
        }
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(index), text, 64, MF_BYPOSITION);
        entries.push_back(std::wstring(text) + ((state & MF_GRAYED) != 0 ? L" (grey)" : L""));
    }
    return entries;
}

// A dialog (class #32770) of this thread owned by `owner`: the save dialog's
// question whether to replace a file.
HWND DialogOwnedBy(HWND owner)
{
    return VisibleThreadWindow(
        [owner](HWND window) { return ClassOf(window) == L"#32770" && GetWindow(window, GW_OWNER) == owner; });
}

fs::path KnownFolder(const KNOWNFOLDERID& id)
{
    PWSTR known = nullptr;
    fs::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &known))) {
        folder = known;
    }
    CoTaskMemFree(known);
    return folder;
}

// What one visit to the QR code's save dialog saw, and what followed.
struct SaveVisit {
    std::wstring folder;    // the folder the save dialog showed
    std::wstring proposed;  // the name it proposed
    bool screenshot = false;
    bool askedToReplace = false;
    std::wstring message;  // a message the QR dialog opened after it
};

// The Pictures known folder pointed at a folder that is not there, as after
// a redirection to a drive since removed, for as long as this lives. Wine
// keeps Pictures as a link to $HOME (moving the link moves $HOME) and lacks
// SHSetKnownFolderPath, so this sets the folder's value in User Shell Folders.
class PicturesFolderGone {
public:
    PicturesFolderGone()
    {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        wchar_t value[MAX_PATH * 2] = {};
        DWORD bytes = sizeof value;
        hadValue_ =
            RegQueryValueExW(key_, Name, nullptr, &type_, reinterpret_cast<BYTE*>(value), &bytes) == ERROR_SUCCESS;
        old_.assign(value, bytes / sizeof(wchar_t));
        const std::wstring gone = L"%USERPROFILE%\\图片已不在";
        gone_ = Set(REG_EXPAND_SZ, gone);
    }
    ~PicturesFolderGone()
    {
        if (key_ == nullptr) {
            return;
        }
        if (hadValue_) {
            Set(type_, old_);
        } else {
            RegDeleteValueW(key_, Name);
        }
        RegCloseKey(key_);
    }
    PicturesFolderGone(const PicturesFolderGone&) = delete;
    PicturesFolderGone& operator=(const PicturesFolderGone&) = delete;
    bool Gone() const { return gone_; }

private:
    static constexpr const wchar_t* Key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* Name = L"My Pictures";

    // `text` with its terminating null, as the registry keeps it.
    bool Set(DWORD type, std::wstring text) const
    {
        if (text.empty() || text.back() != L'\0') {
            text.push_back(L'\0');
        }
        return RegSetValueExW(key_, Name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    HKEY key_ = nullptr;
    DWORD type_ = REG_EXPAND_SZ;
    bool hadValue_ = false;
    std::wstring old_;
    bool gone_ = false;
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start";
        ASSERT_TRUE(window.IsCreated());
        standIn_.SetMode("");
        window.CentreAndShow();
        SetForegroundWindow(window.Handle());
    }

    HWND Box(int number) { return window.Control("编辑框" + std::to_string(number)); }

    void Shorten(int page, const wchar_t* longUrl)
    {
        testing::ClickTab(window.Tabs(), page - 1);
        SetWindowTextW(Box(2 * page - 1), longUrl);
        SendMessageW(window.Control("按钮" + std::to_string(page)), BM_CLICK, 0, 0);
    }

    // Pops the menu up on the box, as a right click does, and chooses the
    // entry `id` (0: none); `look` sees the open menu first. The menu's own
    // loop runs no timers, so a thread of the test's waits for the menu.
    void ChooseFromMenu(HWND box, int id, const std::function<void(HWND)>& look = {})
    {
        RECT rect{};
        GetWindowRect(box, &rect);
        PopUpMenu(box, MAKELPARAM(rect.left + 20, rect.top + 8), id, look);
    }

    // The same, with the menu asked for at `at` (WM_CONTEXTMENU's lParam).
    void PopUpMenu(HWND box, LPARAM at, int id, const std::function<void(HWND)>& look)
    {
        testing::PopUpMenuAndChoose(window.Handle(), box, at, id, look);
    }

    // Clicks "保存…" on the QR dialog. In the save dialog that opens, notes
    // the folder it shows and the name it proposes, then types `name` and
    // saves, answering Yes when asked whether to replace a file, or, with no
    // name, cancels. A message the QR dialog opens afterwards is noted and
    // closed.
    static SaveVisit VisitSaveDialog(HWND qrDialog, const std::wstring& name, const char* screenshot = nullptr)
    {
        SaveVisit visit;
        auto looking = std::make_shared<bool>(true);
        WhenWindowAppears([] { return testing::FindMessageBox(L"保存二维码"); },
                          [&visit, name, screenshot, looking](HWND save) {
                              wchar_t folder[MAX_PATH * 4] = {};
                              SendMessageW(save, CDM_GETFOLDERPATH, std::size(folder),
                                           reinterpret_cast<LPARAM>(folder));
                              visit.folder = folder;
                              HWND nameBox = GetDlgItem(save, 0x47C);  // cmb13, the name's box
                              if (nameBox == nullptr) {
                                  nameBox = GetDlgItem(save, 0x480);  // edt1, in older dialogs
                              }
                              visit.proposed = WindowText(nameBox);
                              if (screenshot != nullptr) {
                                  visit.screenshot = testing::SaveScreenshot(save, screenshot);
                              }
                              if (name.empty()) {
                                  PostMessageW(save, WM_COMMAND, IDCANCEL, 0);
                                  return;
                              }
                              WhenWindowAppears([save] { return DialogOwnedBy(save); },
                                                [&visit](HWND question) {
                                                    visit.askedToReplace = true;
                                                    PostMessageW(question, WM_COMMAND, IDYES, 0);
                                                },
                                                looking);
                              SetWindowTextW(nameBox, name.c_str());
                              PostMessageW(save, WM_COMMAND, IDOK, 0);
                          },
                          looking);
        WhenWindowAppears([] { return testing::FindMessageBox(L"二维码"); },
                          [&visit](HWND message) {
                              visit.message = WindowText(GetDlgItem(message, 0xFFFF));
                              PostMessageW(message, WM_COMMAND, IDOK, 0);
                          },
                          looking);
        SendMessageW(GetDlgItem(qrDialog, QrDialog::SaveId), BM_CLICK, 0, 0);
        *looking = false;
        return visit;
    }

    HWND WaitForWindowOfClass(const wchar_t* className)
    {
        HWND found = nullptr;
        testing::PumpUntil([&found, className] { return (found = VisibleWindowOfClass(className)) != nullptr; }, 5s);
        return found;
    }

    testing::QuitMessageDrain drain;
    testing::ServicesStandIn standIn_;
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
};

TEST_F(DialogsTest, TheMenuHasTheBoxsEntriesThenTheQrCodeOnlyForAnAddressThenTheHistory)
{
    const struct {
        const char* name;
        const wchar_t* content;
        std::vector<std::wstring> entries;
    } cases[] = {
        {"empty box", L"", {L"复制(&C)\tCtrl+C (grey)", L"-", L"全选(&A)\tCtrl+A (grey)", L"-", L"历史记录…"}},
        {"short address",
         L"http://tamlo.cn/abc",
         {L"复制(&C)\tCtrl+C (grey)", L"-", L"全选(&A)\tCtrl+A", L"-", L"二维码…", L"历史记录…"}},
        {"fallback text",
         L"发生未定义错误，请尝试其它短网址服务！",
         {L"复制(&C)\tCtrl+C (grey)", L"-", L"全选(&A)\tCtrl+A", L"-", L"历史记录…"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SetWindowTextW(Box(2), testCase.content);
        EXPECT_EQ(MenuEntries(window.ResultBoxMenu(Box(2)).Get()), testCase.entries);
    }
    // With a selection, copying is offered.
    SendMessageW(Box(2), EM_SETSEL, 0, -1);
    EXPECT_EQ(MenuEntries(window.ResultBoxMenu(Box(2)).Get()).front(), L"复制(&C)\tCtrl+C");
}

TEST_F(DialogsTest, TheMenuOpensWhereTheMouseIsOrFromTheKeyboardAtTheBox)
{
    SetWindowTextW(Box(2), L"http://tamlo.cn/abc");
    RECT box{};
    GetWindowRect(Box(2), &box);
    const POINT mouse{box.left + 20, box.top + 8};
    const struct {
        const char* name;
        LPARAM at;
        // Where the menu's top left corner may be: on the box's lower edge
        // for the keyboard, at the mouse for a click.
        RECT expected;
    } cases[] = {
        // Shift+F10 or the menu key: both words -1, which on 64-bit Windows
        // is not the LPARAM -1.
        {"the keyboard", MAKELPARAM(-1, -1), RECT{box.left, box.top, box.right - 1, box.bottom}},
        {"a right click", MAKELPARAM(mouse.x, mouse.y), RECT{mouse.x, mouse.y, mouse.x, mouse.y}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RECT menu{};
        bool opened = false;
        PopUpMenu(Box(2), testCase.at, 0, [&menu, &opened](HWND popup) {
            GetWindowRect(popup, &menu);
            opened = true;
        });
        ASSERT_TRUE(opened) << "no menu";
        EXPECT_GE(menu.left, testCase.expected.left);
        EXPECT_LE(menu.left, testCase.expected.right);
        EXPECT_GE(menu.top, testCase.expected.top);
        EXPECT_LE(menu.top, testCase.expected.bottom);
    }
}

TEST_F(DialogsTest, TheQrCodeIsShownWithWholePixelModulesAndSavedAsAPngInThePicturesFolder)
{
    Shorten(1, L"http://example.com/page");
    ASSERT_EQ(WindowText(Box(2)), L"http://tamlo.cn/abc");
    // Looked at from the test's thread: noted here, judged below.
    std::vector<std::wstring> shown;
    bool screenshot = false;
    ChooseFromMenu(Box(2), MainWindow::MenuQrCode, [&shown, &screenshot](HWND menu) {
        shown = MenuEntries(reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)));
        screenshot = testing::SaveScreenshot(menu, "context-menu");
    });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"复制(&C)\tCtrl+C (grey)", L"-", L"全选(&A)\tCtrl+A", L"-", L"二维码…",
                                                L"历史记录…"}));
    EXPECT_TRUE(screenshot);
    const HWND dialog = WaitForWindowOfClass(L"TamloShortUrlQrDialog");
    ASSERT_NE(dialog, nullptr) << "no QR dialog";
    EXPECT_EQ(WindowText(dialog), L"二维码");
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window.Handle());
    EXPECT_EQ(WindowText(GetDlgItem(dialog, QrDialog::AddressId)), L"http://tamlo.cn/abc");

    // On the screen, pixel for pixel, the code as saved.
    const std::optional<QrPicture> expected = QrPictureOf("http://tamlo.cn/abc");
    ASSERT_TRUE(expected.has_value());
    const HWND picture = GetDlgItem(dialog, QrDialog::PictureId);
    EXPECT_EQ(testing::PlacementInClient(picture, picture).width, expected->side);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC screen = GetDC(picture);
    int different = 0;
    for (int y = 0; y < expected->side; y += 1) {
        for (int x = 0; x < expected->side; x += 1) {
            const bool dark = GetRValue(GetPixel(screen, x, y)) < 128;
            const bool expectedDark =
                expected->gray[static_cast<std::size_t>(y) * static_cast<std::size_t>(expected->side) +
                               static_cast<std::size_t>(x)] == 0;
            different += dark != expectedDark ? 1 : 0;
        }
    }
    ReleaseDC(picture, screen);
    EXPECT_EQ(different, 0);
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "qr-dialog"));

    // The save dialog opens in the Pictures folder with a name made from the
    // address, or in the profile folder when there is no Pictures folder.
    const fs::path pictures = KnownFolder(FOLDERID_Pictures);
    const fs::path profile = KnownFolder(FOLDERID_Profile);
    ASSERT_FALSE(pictures.empty());
    ASSERT_FALSE(profile.empty());
    const SaveVisit first = VisitSaveDialog(dialog, L"", "qr-save-dialog");
    EXPECT_EQ(first.folder, pictures.wstring());
    EXPECT_EQ(first.proposed, L"tamlo.cn-abc.png");
    EXPECT_TRUE(first.screenshot);
    {
        const PicturesFolderGone gone;
        ASSERT_TRUE(gone.Gone()) << "could not point the Pictures folder elsewhere";
        EXPECT_EQ(VisitSaveDialog(dialog, L"").folder, profile.wstring()) << "with no Pictures folder";
    }

    // Only a failure opens a message; a name typed without an extension gets
    // ".png" (typed as a user types a path: with backslashes). A failed save
    // is no folder to remember.
    const fs::path folder = fs::path(TAMLO_SCREENSHOT_DIR).make_preferred();
    fs::create_directories(folder);
    const fs::path held = folder / "qr-held.png";
    std::ofstream(held) << "in use";
    const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    fs::remove(folder / "qr-saved.png");
    const HWND saved = GetDlgItem(dialog, QrDialog::SavedId);
    const struct {
        const char* name;
        const wchar_t* typed;
        bool replaces;
        std::wstring message;
        bool savedLineShown;
        fs::path folderAfter;
    } saves[] = {
        {"a file another program holds open", L"qr-held", true, L"无法保存文件：" + held.wstring(), false, pictures},
        {"a new file", L"qr-saved", false, L"", true, folder},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        const SaveVisit visit = VisitSaveDialog(dialog, (folder / save.typed).wstring());
        EXPECT_EQ(visit.folder, pictures.wstring());
        EXPECT_EQ(visit.askedToReplace, save.replaces);
        EXPECT_EQ(visit.message, save.message);
        EXPECT_EQ(IsWindowVisible(saved) != 0, save.savedLineShown);
        // The next save starts where this one went, or where the last one did.
        EXPECT_EQ(VisitSaveDialog(dialog, L"").folder, save.folderAfter.wstring());
        EXPECT_EQ(QrSaveFolder(), save.folderAfter);
    }
    CloseHandle(holder);
    EXPECT_TRUE(fs::exists(folder / "qr-saved.png"));
    // The failed save left the held file as it was, and neither save a
    // temporary file beside its target.
    std::ifstream heldFile(held);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(heldFile), std::istreambuf_iterator<char>()), "in use");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    }
    EXPECT_EQ(WindowText(saved), L"已保存到 " + (folder / "qr-saved.png").wstring());
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "qr-dialog-saved"));

    // Esc closes it, as a dialog, and leaves the main window open.
    const HWND close = GetDlgItem(dialog, IDCANCEL);
    SetFocus(close);
    PostMessageW(close, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(testing::PumpUntil([dialog] { return IsWindow(dialog) == 0; }, 3s));
    EXPECT_TRUE(IsWindow(window.Handle()));
}

TEST_F(DialogsTest, TheHistoryListsNewestFirstFiltersCopiesAndClearsAfterTheQuestion)
{
    Shorten(1, L"http://example.com/first");
    Shorten(2, L"http://example.com/second");
    ChooseFromMenu(Box(4), MainWindow::MenuHistory);
    const HWND dialog = WaitForWindowOfClass(L"TamloShortUrlHistoryDialog");
    ASSERT_NE(dialog, nullptr) << "no history dialog";
    EXPECT_EQ(WindowText(dialog), L"历史记录");
    const HWND list = GetDlgItem(dialog, HistoryDialog::ListId);
    const HWND copy = GetDlgItem(dialog, HistoryDialog::CopyId);
    const HWND clear = GetDlgItem(dialog, HistoryDialog::ClearId);
    const HWND copied = GetDlgItem(dialog, HistoryDialog::CopiedId);

    std::vector<std::wstring> headers;
    for (int column = 0; column < 4; ++column) {
        wchar_t text[32] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = 32;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
        headers.emplace_back(text);
    }
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"时间", L"服务", L"短网址", L"原网址"}));
    EXPECT_EQ(ListRows(list, 4, 1), (std::vector<std::vector<std::wstring>>{
                                        {L"百度短网址", L"http://dwz.cn/abc", L"http://example.com/second"},
                                        {L"Tamlo短网址", L"http://tamlo.cn/abc", L"http://example.com/first"}}));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, HistoryDialog::ProblemId)));
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "history-dialog"));

    // The newest row is selected: "复制短网址", then Enter and a
    // double-click on the other row.
    EXPECT_TRUE(IsWindowEnabled(copy));
    SendMessageW(copy, BM_CLICK, 0, 0);
    EXPECT_EQ(testing::ClipboardText(), L"http://dwz.cn/abc");
    EXPECT_TRUE(IsWindowVisible(copied));
    EXPECT_EQ(WindowText(copied), L"已复制");
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "history-dialog-copied"));

    LVITEMW select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    EXPECT_FALSE(IsWindowVisible(copied));  // a new selection takes the note away
    SetFocus(list);
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    testing::PumpUntil([] { return testing::ClipboardText() == L"http://tamlo.cn/abc"; }, 2s);
    EXPECT_EQ(testing::ClipboardText(), L"http://tamlo.cn/abc");

    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(testing::ClipboardText(), L"http://dwz.cn/abc");

    // The filter: text of either address.
    SetWindowTextW(GetDlgItem(dialog, HistoryDialog::FilterId), L"first");
    EXPECT_EQ(ListRows(list, 4, 1).size(), 1U);
    SetWindowTextW(GetDlgItem(dialog, HistoryDialog::FilterId), L"nowhere");
    EXPECT_TRUE(ListRows(list, 4, 1).empty());
    EXPECT_FALSE(IsWindowEnabled(copy));
    EXPECT_TRUE(IsWindowEnabled(clear));  // the hidden records are still there
    SetWindowTextW(GetDlgItem(dialog, HistoryDialog::FilterId), L"");

    // "清除历史" asks first: No keeps everything, Yes empties it.
    for (const int answer : {IDNO, IDYES}) {
        bool asked = false;
        WhenWindowAppears([] { return testing::FindMessageBox(L"清除历史"); },
                          [&asked, answer](HWND question) {
                              asked = WindowText(GetDlgItem(question, 0xFFFF)) == L"确定要清除全部历史记录吗？";
                              if (answer == IDYES) {
                                  EXPECT_TRUE(testing::SaveScreenshot(question, "history-clear-question"));
                              }
                              PostMessageW(question, WM_COMMAND, static_cast<WPARAM>(answer), 0);
                          });
        SendMessageW(clear, BM_CLICK, 0, 0);
        EXPECT_TRUE(asked);
        EXPECT_EQ(ListRows(list, 4, 1).size(), answer == IDNO ? 2U : 0U);
    }
    EXPECT_TRUE(program.History().List().entries.empty());
    EXPECT_FALSE(IsWindowEnabled(copy));
    EXPECT_FALSE(IsWindowEnabled(clear));
    // "关闭" closes it.
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

std::vector<int> ColumnWidths(HWND list)
{
    constexpr int Columns = 4;
    std::vector<int> widths;
    widths.reserve(Columns);
    for (int column = 0; column < Columns; ++column) {
        widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)));
    }
    return widths;
}

// Selects the row (-1: every row) or takes the selection away.
void SetRowSelected(HWND list, int row, bool selected)
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

TEST_F(DialogsTest, TheHistoryButtonsFollowTheListAndTheColumnsKeepTheirWidths)
{
    HWND dialog = nullptr;
    const auto control = [&dialog](int id) { return GetDlgItem(dialog, id); };
    const struct {
        const char* name;
        std::function<void()> step;
        bool copyEnabled;
        bool clearEnabled;
        bool copiedShown;
    } states[] = {
        {"opened on an empty history",
         [&] { dialog = HistoryDialog::Open(window.Handle(), program.History(), std::nullopt); }, false, false, false},
        {"opened again after two shortenings: the newest row selected",
         [&] {
             DestroyWindow(dialog);
             Shorten(1, L"http://example.com/first");
             Shorten(2, L"http://example.com/second");
             dialog = HistoryDialog::Open(window.Handle(), program.History(), std::nullopt);
         },
         true, true, false},
        {"no row selected", [&] { SetRowSelected(control(HistoryDialog::ListId), -1, false); }, false, true, false},
        {"the older row selected", [&] { SetRowSelected(control(HistoryDialog::ListId), 1, true); }, true, true, false},
        {"its short address copied", [&] { SendMessageW(control(HistoryDialog::CopyId), BM_CLICK, 0, 0); }, true, true,
         true},
        {"cleared after the question",
         [&] {
             WhenWindowAppears([] { return testing::FindMessageBox(L"清除历史"); },
                               [](HWND question) { PostMessageW(question, WM_COMMAND, IDYES, 0); });
             SendMessageW(control(HistoryDialog::ClearId), BM_CLICK, 0, 0);
         },
         false, false, false},
    };
    std::vector<int> widthsAsOpened;
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        state.step();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(IsWindowEnabled(control(HistoryDialog::CopyId)) != 0, state.copyEnabled);
        EXPECT_EQ(IsWindowEnabled(control(HistoryDialog::ClearId)) != 0, state.clearEnabled);
        EXPECT_EQ(IsWindowVisible(control(HistoryDialog::CopiedId)) != 0, state.copiedShown);
        // The columns keep the widths they opened with, rows or none, and
        // fill the list between them: no header shrinks to its text.
        const HWND list = control(HistoryDialog::ListId);
        const std::vector<int> widths = ColumnWidths(list);
        if (widthsAsOpened.empty()) {
            widthsAsOpened = widths;
            EXPECT_TRUE(testing::SaveScreenshot(dialog, "history-dialog-empty"));
        }
        EXPECT_EQ(widths, widthsAsOpened);
        RECT inside{};
        GetClientRect(list, &inside);
        int total = 0;
        for (const int width : widths) {
            total += width;
        }
        EXPECT_LE(total, inside.right);
        EXPECT_GE(total, inside.right * 9 / 10);
    }
    EXPECT_TRUE(program.History().List().entries.empty());
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, TheHistoryDialogSaysInRedWhyTheLatestResultWasNotRecorded)
{
    const HistoryProblem problem{HistoryProblemKind::ReadOnly, historyFolder.Path() / "history.sqlite", ""};
    const HWND dialog = HistoryDialog::Open(window.Handle(), program.History(), problem);
    ASSERT_NE(dialog, nullptr);
    const HWND line = GetDlgItem(dialog, HistoryDialog::ProblemId);
    EXPECT_TRUE(IsWindowVisible(line));
    EXPECT_EQ(WindowText(line), L"最近一次结果未记入历史：" + Utf8ToWide(DescribeHistoryProblem(problem)));
    // Above the list, across the dialog.
    const testing::Placement linePlace = testing::PlacementInClient(line, dialog);
    const testing::Placement listPlace = testing::PlacementInClient(GetDlgItem(dialog, HistoryDialog::ListId), dialog);
    EXPECT_LE(linePlace.top + linePlace.height, listPlace.top);
    EXPECT_EQ(linePlace.width, listPlace.width);
    EXPECT_GT(linePlace.top, testing::PlacementInClient(GetDlgItem(dialog, HistoryDialog::FilterId), dialog).top);
    // Tall enough for every word of it.
    RECT needed{0, 0, linePlace.width, 0};
    HDC lineContext = GetDC(line);
    SelectObject(lineContext, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
    const std::wstring text = WindowText(line);
    DrawTextW(lineContext, text.c_str(), static_cast<int>(text.size()), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    ReleaseDC(line, lineContext);
    EXPECT_GE(linePlace.height, needed.bottom);
    HDC context = CreateCompatibleDC(nullptr);
    SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(line));
    EXPECT_EQ(GetTextColor(context), RGB(200, 0, 0));
    DeleteDC(context);
    EXPECT_TRUE(testing::SaveScreenshot(dialog, "history-dialog-problem"));
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tamlo
