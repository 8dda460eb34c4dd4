// The pages of services a user added, in the window: their tabs after the
// built-in ones, their controls where page 1 has its own and a hint line in
// red, shortening through them against the local stand-in, the questions
// their definitions ask, the "服务…" dialog that lists, adds and removes
// them with the tabs following, and a command still running on a page the
// dialog removed.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driving.h"
#include "services_stand_in.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/box_text.h"
#include "windows/program_composition.h"
#include "windows/questions_dialog.h"
#include "windows/services_dialog.h"
#include "windows/wide_text.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Placement;
using testing::PlacementInClient;

// A Kutt-shaped definition against the stand-in: `key` is the X-API-KEY
// header's template, `moreHeaders` more of them (",\"Name\":\"...\"").
std::string Kutt(const std::string& name, int port, const std::string& key = "test-key",
                 const std::string& moreHeaders = "")
{
    return R"({"Version":"16.0.0","Name":")" + name +
           R"(","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:)" + std::to_string(port) +
           R"(/api/v2/links","Headers":{"X-API-KEY":")" + key + "\"" + moreHeaders +
           R"(},"Body":"JSON","Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})";
}

// Binary mode keeps the text byte for byte, with no CRLF translation, and replaces any file
// already there; a file that cannot be opened is not reported.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::wstring TabText(HWND tabs, int index)
{
    // Zeroed first, so a failed TCM_GETITEMW (an index past the last tab, say) gives an empty
    // string; a title is cut to 63 characters.
    wchar_t title[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = 64;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return title;
}

std::vector<std::wstring> TabTexts(HWND tabs)
{
    std::vector<std::wstring> texts;
    // The count is clamped at zero for the reservation only; a count of zero or less skips the
    // loop.
    const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) {
        texts.push_back(TabText(tabs, index));
    }
    return texts;
}

// The controls of page `page` (from 1) beyond the table's three, named on
// after the table's: three labels, two boxes and a button a page.
struct AddedPageControls {
    std::string source, result, sourceLabel, resultLabel, hint, button;
};
AddedPageControls ControlsOfPage(int page)
{
    // For page 4 this gives 编辑框7 and 编辑框8, 透明标签8, 9 and 10 (the hint) and 按钮4; for page 3 the hint
    // is 透明标签7, which the first test checks against.
    const int labels = 3 * page - 2;  // the hint, after the two labels
    return {"编辑框" + std::to_string(2 * page - 1), "编辑框" + std::to_string(2 * page),
            "透明标签" + std::to_string(labels - 2), "透明标签" + std::to_string(labels - 1),
            "透明标签" + std::to_string(labels),     "按钮" + std::to_string(page)};
}

// What an added page's result box shows after any failed request, whether the service refused it
// or its reply was wrong.
const wchar_t* const Fallback = L"发生未定义错误，请尝试其它短网址服务！";

// The window started with a services folder holding the definitions the
// test writes first (Start).
class AddedServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start";
        standIn_.SetMode("");
    }

    // Writes each definition (name, content) into the services folder, then
    // starts the window.
    void Start(const std::vector<std::pair<std::string, std::string>>& definitions)
    {
        // The files are written before the composition is built, because the tests expect the tabs
        // as soon as Start returns.
        for (const auto& [file, content] : definitions) {
            Write(servicesFolder_.Path() / file, content);
        }
        program_.emplace(historyFolder_.Path() / "history.sqlite", servicesFolder_.Path());
        // An ASSERT here returns from Start only, not from the test that called it.
        ASSERT_TRUE(Window().IsCreated());
        Window().CentreAndShow();
        SetForegroundWindow(Window().Handle());
    }

    // Valid only after Start, since `program_` is empty before it.
    MainWindow& Window() { return program_->Window(); }
    HWND Control(const std::string& name) { return Window().Control(name); }

    // Selects the page by its tab, types the address and clicks its button.
    void Shorten(int page, const wchar_t* longUrl)
    {
        const AddedPageControls controls = ControlsOfPage(page);
        // Tabs count from 0 and pages from 1, so page 4 is tab 3.
        testing::ClickTab(Window().Tabs(), page - 1);
        SetWindowTextW(Control(controls.source), longUrl);
        // Sent, not posted. The tests read the boxes as soon as this returns, so they rely on the
        // click's handling finishing the request, and any dialog it opens, before BM_CLICK
        // returns.
        SendMessageW(Control(controls.button), BM_CLICK, 0, 0);
    }

    std::wstring ShortOf(const std::string& longUrlEncoded) const
    {
        return Utf8ToWide("http://127.0.0.1:" + std::to_string(standIn_.Port()) + "/s/" + longUrlEncoded);
    }

    std::vector<std::string> Requests() const
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(standIn_.Dir())) {
            // rfind from position 0 is a starts-with test: only files named "request-…" count.
            if (entry.path().filename().string().rfind("request-", 0) == 0) {
                files.push_back(entry.path());
            }
        }
        // Sorted by name so that the order does not depend on the order directory iteration
        // happens to return.
        std::sort(files.begin(), files.end());
        std::vector<std::string> requests;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            // The whole request file, read raw, headers included, so tests can search it for a
            // header line.
            requests.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return requests;
    }

    testing::QuitMessageDrain drain_;
    testing::ServicesStandIn standIn_;
    testing::TempFolder historyFolder_;
    testing::TempFolder servicesFolder_;
    std::optional<ProgramComposition> program_;
};

// At both DPIs of the runs (MainWindow*): the added page's places and fonts.
using MainWindowAddedPageTest = AddedServicesTest;

TEST_F(MainWindowAddedPageTest, AnAddedServiceHasATabAfterTheBuiltInOnesWithPageOnesControlsAndARedHint)
{
    Start({{"mine.sxcu", Kutt("我的短链", standIn_.Port())}});
    const HWND frame = Window().Handle();
    // The three built-in tabs first, then the added service under its definition's Name.
    EXPECT_EQ(TabTexts(Window().Tabs()),
              (std::vector<std::wstring>{L"Tamlo短网址", L"百度短网址", L"百路短网址", L"我的短链"}));
    const UINT dpi = GetDpiForWindow(frame);
    // Places are given at 96 DPI and scaled by MulDiv, which rounds: at 144 DPI {5, 18, 112, 24}
    // becomes {8, 27, 168, 36}, since 5 × 1.5 = 7.5 rounds to 8.
    const auto at = [dpi](const Placement& place) {
        const auto scale = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); };
        return Placement{scale(place.left), scale(place.top), scale(place.width), scale(place.height)};
    };
    // Page 4 is the first added page, after the three built-in ones.
    const AddedPageControls page = ControlsOfPage(4);
    const struct {
        std::string name;
        const wchar_t* className;
        Placement placement;  // page 1's, and page 3's hint
        const wchar_t* text;
    } expected[] = {
        {page.sourceLabel, L"Static", {5, 18, 112, 24}, L"原网址："},
        {page.source, L"Edit", {5, 40, 344, 24}, L""},
        {page.resultLabel, L"Static", {5, 64, 64, 16}, L"短网址："},
        {page.result, L"Edit", {5, 89, 344, 24}, L""},
        {page.hint, L"Static", {4, 121, 141, 32}, L""},
        {page.button, L"Button", {144, 120, 80, 32}, L"获取短网址"},
    };
    const LOGFONTW message = testing::SystemMessageFont(dpi);
    for (const auto& control : expected) {
        SCOPED_TRACE(control.name);
        const HWND handle = Control(control.name);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(testing::ClassOf(handle), control.className);
        EXPECT_EQ(PlacementInClient(handle, frame), at(control.placement));
        EXPECT_EQ(WindowText(handle), control.text);
        // Page 1 is selected after Start, so every control of page 4 starts hidden.
        EXPECT_FALSE(IsWindowVisible(handle)) << "on a page not selected";
        const LOGFONTW font = testing::FontOf(handle);
        const bool hint = control.name == page.hint;
        EXPECT_EQ(std::wstring(font.lfFaceName), hint ? std::wstring(L"微软雅黑") : std::wstring(message.lfFaceName));
        // A negative lfHeight is a character height: 12 points is -12 at 96 DPI and -18 at 144.
        EXPECT_EQ(font.lfHeight, hint ? -MulDiv(12, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI) : message.lfHeight);
    }
    EXPECT_TRUE((GetWindowLongPtrW(Control(page.result), GWL_STYLE) & ES_READONLY) != 0);

    // The hint draws red over the tab, as 透明标签7 does.
    HDC context = CreateCompatibleDC(nullptr);
    // The message goes to the tab control with a memory context in place of a paint context. The
    // handler's answer is read back from that context: red text, a transparent background, and the
    // stock null brush, so nothing is filled behind the hint.
    const auto brush =
        reinterpret_cast<HGDIOBJ>(SendMessageW(Window().Tabs(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                                               reinterpret_cast<LPARAM>(Control(page.hint))));
    EXPECT_EQ(GetTextColor(context), RGB(255, 0, 0));
    EXPECT_EQ(GetBkMode(context), TRANSPARENT);
    EXPECT_EQ(brush, GetStockObject(NULL_BRUSH));
    DeleteDC(context);

    // Its tab shows its controls alone; page 1 its own again.
    testing::ClickTab(Window().Tabs(), 3);
    // The controls of page 1 (编辑框1, 按钮1) and page 3's result and hint must be hidden once page 4's
    // tab is selected.
    for (const char* name : {"编辑框1", "按钮1", "编辑框6", "透明标签7"}) {
        EXPECT_FALSE(IsWindowVisible(Control(name))) << name;
    }
    for (const auto& control : expected) {
        EXPECT_TRUE(IsWindowVisible(Control(control.name))) << control.name;
    }
    // The DPI and the ANSI code page go into the name, so runs under different settings keep
    // separate screenshots.
    EXPECT_TRUE(testing::SaveScreenshot(
        frame, "window-added-page-" + std::to_string(dpi) + "dpi-acp" + std::to_string(GetACP())));
    testing::ClickTab(Window().Tabs(), 0);
    EXPECT_TRUE(IsWindowVisible(Control("编辑框1")));
    EXPECT_FALSE(IsWindowVisible(Control(page.source)));
}

TEST_F(AddedServicesTest, ShorteningFillsTheBoxAndAFailureShowsTheFallbackAndTheServicesWordsInTheHint)
{
    Start({{"a.sxcu", Kutt("Alpha", standIn_.Port())}, {"b.sxcu", Kutt("Beta", standIn_.Port(), "wrong-key")}});
    const struct {
        const char* name;
        int page;
        const wchar_t* longUrl;
        std::wstring result;
        const wchar_t* hint;
    } cases[] = {
        {"a right key", 4, L"http://example.com/page", ShortOf("http%3A%2F%2Fexample.com%2Fpage"), L""},
        {"a wrong key", 5, L"http://example.com/page", Fallback, L"API key is not correct."},
        {"an address the service refuses", 4, L"example.com", Fallback, L"Target is not valid."},
        {"then one it takes: the hint goes", 4, L"http://example.com/again",
         ShortOf("http%3A%2F%2Fexample.com%2Fagain"), L""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AddedPageControls page = ControlsOfPage(testCase.page);
        // A value set beforehand, so a result box the shortening left alone would fail the
        // comparison, even when the expected text is the fallback.
        SetWindowTextW(Control(page.result), L"previous");
        Shorten(testCase.page, testCase.longUrl);
        EXPECT_EQ(WindowText(Control(page.result)), testCase.result);
        EXPECT_EQ(WindowText(Control(page.hint)), testCase.hint);
        if (testCase.page == 5) {
            EXPECT_TRUE(testing::SaveScreenshot(Window().Handle(), "window-added-page-error"));
        }
    }
    // Each of the four cases sends exactly one request, the failures included.
    EXPECT_EQ(Requests().size(), std::size(cases));
    // Recorded under the service's name, the failures left out.
    const HistoryListing history = program_->History().List();
    // Only the first and last cases succeed, so two entries; both are Alpha's.
    ASSERT_EQ(history.entries.size(), 2U);
    EXPECT_EQ(history.entries[0].service, "Alpha");
}

TEST_F(AddedServicesTest, TheQuestionsAreAskedOverTheWindowBeforeTheRequestAndDecliningSendsNothing)
{
    // The prompt asks for the key with "test-key" proposed; the select offers "north" and "south"
    // for a second header, so the request shows which answer was sent.
    Start({{"ask.sxcu",
            Kutt("问答服务", standIn_.Port(), "{prompt:API key|test-key}", R"(,"X-Region":"{select:north|south}")")}});
    const AddedPageControls page = ControlsOfPage(4);
    const struct {
        const char* name;
        const wchar_t* typedKey;  // nothing: the proposed key stays
        int choice;
        // How the dialog ends: IDOK, or a key or message that declines.
        enum class End { Ok, EnterKey, EscapeKey, CloseButton } end;
        std::wstring result;
        const wchar_t* hint;
        const char* regionSent;  // nothing: no request
    } cases[] = {
        {"answered as proposed", nullptr, 0, decltype(cases[0].end)::Ok, ShortOf("http%3A%2F%2Fexample.com%2Fpage"),
         L"", "X-Region: north"},
        {"another choice, Enter", nullptr, 1, decltype(cases[0].end)::EnterKey,
         ShortOf("http%3A%2F%2Fexample.com%2Fpage"), L"", "X-Region: south"},
        {"a wrong key typed", L"not-the-key", 0, decltype(cases[0].end)::Ok, Fallback, L"API key is not correct.",
         "X-Region: north"},
        {"declined with Esc", nullptr, 0, decltype(cases[0].end)::EscapeKey, L"", L"已取消", nullptr},
        {"declined by closing", nullptr, 0, decltype(cases[0].end)::CloseButton, L"", L"已取消", nullptr},
    };
    // Only the first dialog is saved; later cases skip the screenshot once one has been taken.
    bool screenshot = false;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Counted before each case, so each case checks only the request it made.
        const std::size_t requestsBefore = Requests().size();
        bool asked = false;
        // Registered before the click, because the modal dialog runs inside Shorten; the poll then
        // fires from the dialog's own message loop.
        testing::WhenWindowAppears(
            [] { return testing::VisibleWindowOfClass(L"TamloShortUrlQuestionsDialog"); },
            [&](HWND dialog) {
                asked = true;
                EXPECT_EQ(WindowText(dialog), L"问答服务");
                EXPECT_EQ(GetWindow(dialog, GW_OWNER), Window().Handle());
                // The owner is disabled while a modal dialog is up.
                EXPECT_FALSE(IsWindowEnabled(Window().Handle())) << "not modal";
                const HWND key = GetDlgItem(dialog, QuestionsDialog::FirstFieldId);
                const HWND region = GetDlgItem(dialog, QuestionsDialog::FirstFieldId + 1);
                EXPECT_EQ(WindowText(GetDlgItem(dialog, QuestionsDialog::FirstLabelId)), L"API key：");
                EXPECT_EQ(WindowText(GetDlgItem(dialog, QuestionsDialog::FirstLabelId + 1)), L"请选择：");
                EXPECT_EQ(testing::ClassOf(key), L"Edit");
                EXPECT_EQ(WindowText(key), L"test-key");
                EXPECT_EQ(testing::ClassOf(region), L"ComboBox");
                EXPECT_EQ(SendMessageW(region, CB_GETCOUNT, 0, 0), 2);
                EXPECT_EQ(SendMessageW(region, CB_GETCURSEL, 0, 0), 0);
                EXPECT_EQ(WindowText(GetDlgItem(dialog, IDOK)), L"确定");
                EXPECT_EQ(WindowText(GetDlgItem(dialog, IDCANCEL)), L"取消");
                // The first field, the key, must have the focus when the dialog opens.
                EXPECT_EQ(GetFocus(), key);
                if (!screenshot) {
                    screenshot = testing::SaveScreenshot(dialog, "questions-dialog");
                }
                if (testCase.typedKey != nullptr) {
                    SetWindowTextW(key, testCase.typedKey);
                }
                // The choice is set in every case, including index 0, the one already selected.
                SendMessageW(region, CB_SETCURSEL, static_cast<WPARAM>(testCase.choice), 0);
                switch (testCase.end) {
                case decltype(testCase.end)::Ok: SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); break;
                // The keys and WM_CLOSE are posted rather than sent, so they reach the dialog
                // through its message loop the way typed input does, after this step returns.
                case decltype(testCase.end)::EnterKey: PostMessageW(key, WM_KEYDOWN, VK_RETURN, 1); break;
                case decltype(testCase.end)::EscapeKey: PostMessageW(key, WM_KEYDOWN, VK_ESCAPE, 1); break;
                case decltype(testCase.end)::CloseButton: PostMessageW(dialog, WM_CLOSE, 0, 0); break;
                }
            });
        SetWindowTextW(Control(page.result), L"previous");
        Shorten(4, L"http://example.com/page");
        EXPECT_TRUE(asked);
        // After Shorten returns, the owner is enabled again and no questions dialog is left on
        // screen.
        EXPECT_TRUE(IsWindowEnabled(Window().Handle()));
        EXPECT_EQ(testing::VisibleWindowOfClass(L"TamloShortUrlQuestionsDialog"), nullptr);
        EXPECT_EQ(WindowText(Control(page.result)), testCase.result);
        EXPECT_EQ(WindowText(Control(page.hint)), testCase.hint);
        const std::vector<std::string> requests = Requests();
        // A declined dialog must send nothing: the count stays as it was, and the hint reads 已取消
        // with the result box emptied.
        if (testCase.regionSent == nullptr) {
            EXPECT_EQ(requests.size(), requestsBefore);
            continue;
        }
        ASSERT_EQ(requests.size(), requestsBefore + 1);
        // Choice 1 sends "X-Region: south"; choice 0 sends "north".
        EXPECT_NE(requests.back().find(testCase.regionSent), std::string::npos) << requests.back();
    }
    EXPECT_TRUE(screenshot);
}

// The services dialog's parts.
struct ServicesDialogParts {
    HWND dialog, list, none, add, remove, close;
};
ServicesDialogParts PartsOf(HWND dialog)
{
    // The dialog's close button is found under IDCANCEL.
    return {dialog,
            GetDlgItem(dialog, ServicesDialog::ListId),
            GetDlgItem(dialog, ServicesDialog::NoneId),
            GetDlgItem(dialog, ServicesDialog::AddId),
            GetDlgItem(dialog, ServicesDialog::RemoveId),
            GetDlgItem(dialog, IDCANCEL)};
}

void SelectRow(HWND list, int row)
{
    LVITEMW item{};
    // stateMask names the bits to change and state their values: the row becomes both selected and
    // focused.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Clicks "删除" with the row selected and answers the question; the
// question's text.
std::wstring RemoveRow(const ServicesDialogParts& parts, int row, int answer)
{
    // The row is selected first, because 删除 stays disabled until a row is selected.
    SelectRow(parts.list, row);
    std::wstring question;
    // Registered before the click, because the confirmation box is modal and runs inside BM_CLICK.
    testing::WhenWindowAppears([] { return testing::VisibleDialogTitled(L"删除"); },
                               [&question, answer](HWND box) {
                                   question = testing::MessageBoxText(box);
                                   // A WM_COMMAND carrying IDYES or IDNO ends the box with that
                                   // answer. If the box never appears, the question returned is
                                   // empty.
                                   PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
                               });
    SendMessageW(parts.remove, BM_CLICK, 0, 0);
    return question;
}

class ServicesDialogTest : public AddedServicesTest {
protected:
    // Opens "服务…" from the result box's menu and runs `steps` in the
    // dialog once it is there; true when it opened and closed again.
    bool InServicesDialog(const std::function<void(const ServicesDialogParts&)>& steps)
    {
        bool opened = false;
        // The step runs once, when the dialog first shows; `steps` must close the dialog itself,
        // or the pump below runs until its time is up.
        testing::WhenWindowAppears([] { return testing::VisibleWindowOfClass(L"TamloShortUrlServicesDialog"); },
                                   [&opened, &steps](HWND dialog) {
                                       opened = true;
                                       steps(PartsOf(dialog));
                                   });
        // 编辑框2 is page 1's result box, whose context menu carries 服务….
        testing::ChooseMenuEntry(Window().Handle(), Control("编辑框2"), MainWindow::MenuServices);
        // The menu's command opens the modal dialog from this loop.
        testing::PumpUntil([&opened, this] { return opened && IsWindowEnabled(Window().Handle()) != 0; }, 20s);
        return opened && testing::VisibleWindowOfClass(L"TamloShortUrlServicesDialog") == nullptr;
    }

    // The folder where definitions wait to be added, apart from the services folder.
    testing::TempFolder sources_;
};

TEST_F(ServicesDialogTest, TheDialogListsAddsAndRemovesAndTheTabsFollow)
{
    Start({});
    const std::vector<std::wstring> entries = [this] {
        std::vector<std::wstring> texts;
        const OwnedMenu menu = Window().ResultBoxMenu(Control("编辑框2"));
        // The menu is read by position, with entries cut to 63 characters.
        for (int index = 0; index < GetMenuItemCount(menu.Get()); ++index) {
            wchar_t text[64] = {};
            GetMenuStringW(menu.Get(), static_cast<UINT>(index), text, 64, MF_BYPOSITION);
            texts.emplace_back(text);
        }
        return texts;
    }();
    ASSERT_GE(entries.size(), 2U);
    EXPECT_EQ(entries[entries.size() - 2], L"历史记录…");
    EXPECT_EQ(entries.back(), L"服务…");

    const fs::path mine = sources_.Path() / "mine.sxcu";
    const fs::path other = sources_.Path() / "other.sxcu";
    const fs::path broken = sources_.Path() / "broken.sxcu";
    Write(mine, Kutt("我的短链", standIn_.Port()));
    Write(other, Kutt("Other", standIn_.Port()));
    Write(broken, "not json");
    // The path the list must show for the service of mine.sxcu, a file in the services folder that
    // must be gone after its removal.
    const std::wstring kept = (servicesFolder_.Path() / "%E6%88%91%E7%9A%84%E7%9F%AD%E9%93%BE.sxcu").wstring();
    const std::vector<std::wstring> headers{L"名称", L"定义文件", L"主机"};

    // Empty, then one added through the function "添加…" calls, a refused
    // one said in a message, one more through the file dialog itself.
    ASSERT_TRUE(InServicesDialog([&](const ServicesDialogParts& parts) {
        EXPECT_EQ(WindowText(parts.dialog), L"服务");
        EXPECT_EQ(GetWindow(parts.dialog, GW_OWNER), Window().Handle());
        EXPECT_FALSE(IsWindowEnabled(Window().Handle())) << "not modal";
        EXPECT_EQ(testing::ColumnTitles(parts.list, 3), headers);
        EXPECT_EQ((std::vector<std::wstring>{WindowText(parts.add), WindowText(parts.remove), WindowText(parts.close)}),
                  (std::vector<std::wstring>{L"添加…", L"删除", L"关闭"}));
        EXPECT_FALSE(IsWindowVisible(parts.list));
        EXPECT_TRUE(IsWindowVisible(parts.none));
        EXPECT_EQ(WindowText(parts.none), L"尚未添加服务。可从定义文件 (.sxcu) 添加。");
        EXPECT_FALSE(IsWindowEnabled(parts.remove));
        EXPECT_TRUE(testing::SaveScreenshot(parts.dialog, "services-dialog-empty"));

        // Called directly, without the file dialog, so the list can be checked before the dialog
        // itself is tried.
        ServicesDialog::AddFile(parts.dialog, mine);
        EXPECT_TRUE(IsWindowVisible(parts.list));
        EXPECT_FALSE(IsWindowVisible(parts.none));
        // The columns are the service's Name, the file kept in the services folder and the host of
        // RequestURL.
        EXPECT_EQ(testing::ListRows(parts.list, 3),
                  (std::vector<std::vector<std::wstring>>{{L"我的短链", kept, L"127.0.0.1"}}));
        EXPECT_FALSE(IsWindowEnabled(parts.remove)) << "no row selected yet";
        SelectRow(parts.list, 0);
        EXPECT_TRUE(IsWindowEnabled(parts.remove));
        EXPECT_TRUE(testing::SaveScreenshot(parts.dialog, "services-dialog"));

        std::wstring refusal;
        testing::WhenWindowAppears([] { return testing::VisibleDialogTitled(L"添加服务"); },
                                   [&refusal](HWND box) {
                                       refusal = testing::MessageBoxText(box);
                                       PostMessageW(box, WM_COMMAND, IDOK, 0);
                                   });
        // A file that is not JSON is refused with a message box naming it, and the list keeps its
        // one row.
        ServicesDialog::AddFile(parts.dialog, broken);
        EXPECT_NE(refusal.find(L"broken.sxcu"), std::wstring::npos) << refusal;
        EXPECT_EQ(testing::ListRows(parts.list, 3).size(), 1U);

        std::wstring fileTypes;
        // This is a fresh wait: the earlier one ended once it found the message box, so this one
        // finds the open dialog, which has the same title.
        testing::WhenWindowAppears([] { return testing::VisibleDialogTitled(L"添加服务"); },
                                   [&fileTypes, &other](HWND open) {
                                       fileTypes = WindowText(GetDlgItem(open, 0x470));  // cmb1, the types
                                       HWND name = GetDlgItem(open, 0x47C);              // cmb13, the name
                                       if (name == nullptr) {
                                           name = GetDlgItem(open, 0x480);  // edt1, in older dialogs
                                       }
                                       // A full path typed into the name field opens that file
                                       // whatever folder the dialog shows.
                                       SetWindowTextW(name, other.wstring().c_str());
                                       PostMessageW(open, WM_COMMAND, IDOK, 0);
                                   });
        SendMessageW(parts.add, BM_CLICK, 0, 0);
        EXPECT_EQ(fileTypes, L"服务定义 (*.sxcu)");
        EXPECT_EQ(testing::ListRows(parts.list, 3).size(), 2U);
        SendMessageW(parts.close, BM_CLICK, 0, 0);
    }));
    // Other's tab comes before 我的短链's, although Other was added after it, so the tabs do not keep
    // the order of adding.
    EXPECT_EQ(TabTexts(Window().Tabs()),
              (std::vector<std::wstring>{L"Tamlo短网址", L"百度短网址", L"百路短网址", L"Other", L"我的短链"}));
    // The new pages work as any.
    Shorten(5, L"http://example.com/page");
    EXPECT_EQ(WindowText(Control(ControlsOfPage(5).result)), ShortOf("http%3A%2F%2Fexample.com%2Fpage"));

    // Removing asks first: No keeps it, Yes removes it; Esc closes.
    ASSERT_TRUE(InServicesDialog([&](const ServicesDialogParts& parts) {
        // Row 1 is 我的短链, as in the tabs; answering No keeps both rows.
        EXPECT_EQ(RemoveRow(parts, 1, IDNO), L"确定要删除服务“我的短链”吗？");
        EXPECT_EQ(testing::ListRows(parts.list, 3).size(), 2U);
        EXPECT_EQ(RemoveRow(parts, 1, IDYES), L"确定要删除服务“我的短链”吗？");
        EXPECT_EQ(testing::ListRows(parts.list, 3),
                  (std::vector<std::vector<std::wstring>>{
                      {L"Other", (servicesFolder_.Path() / "Other.sxcu").wstring(), L"127.0.0.1"}}));
        // After the removal no row is selected, so 删除 is disabled again.
        EXPECT_FALSE(IsWindowEnabled(parts.remove));
        PostMessageW(parts.list, WM_KEYDOWN, VK_ESCAPE, 1);
    }));
    EXPECT_EQ(TabTexts(Window().Tabs()),
              (std::vector<std::wstring>{L"Tamlo短网址", L"百度短网址", L"百路短网址", L"Other"}));
    // Page 5's controls are destroyed along with its service, so looking one up gives null.
    EXPECT_EQ(Control(ControlsOfPage(5).result), nullptr);
    EXPECT_FALSE(fs::exists(kept));

    // Closed without a change, the pages stay as they are.
    const HWND otherBox = Control(ControlsOfPage(4).result);
    // Nothing was changed, so the same result box must still be there, not one rebuilt.
    ASSERT_TRUE(InServicesDialog([](const ServicesDialogParts& parts) { PostMessageW(parts.dialog, WM_CLOSE, 0, 0); }));
    EXPECT_EQ(Control(ControlsOfPage(4).result), otherBox);
}

TEST_F(ServicesDialogTest, ACommandStillRunningOnARemovedPageWritesIntoNoOtherPage)
{
    Start({{"a.sxcu", Kutt("Alpha", standIn_.Port())}, {"b.sxcu", Kutt("Beta", standIn_.Port())}});
    // Slow: Alpha's reply takes about half a second to come in.
    standIn_.SetMode("slow");
    bool removedDuringRequest = false;
    testing::RunLater(150ms, [this, &removedDuringRequest] {
        testing::WhenWindowAppears([] { return testing::VisibleWindowOfClass(L"TamloShortUrlServicesDialog"); },
                                   [&removedDuringRequest, this](HWND dialog) {
                                       const ServicesDialogParts parts = PartsOf(dialog);
                                       removedDuringRequest = Requests().size() == 1 &&
                                                              RemoveRow(parts, 0, IDYES) != L"" &&
                                                              testing::ListRows(parts.list, 1) ==
                                                                  std::vector<std::vector<std::wstring>>{{L"Beta"}};
                                       SendMessageW(parts.close, BM_CLICK, 0, 0);
                                   });
        // The modal dialog runs from a timer callback while the click is still waiting for Alpha's
        // reply.
        Window().OpenServices();
    });
    Shorten(4, L"http://example.com/alpha");

    EXPECT_TRUE(removedDuringRequest);
    EXPECT_EQ(TabTexts(Window().Tabs()),
              (std::vector<std::wstring>{L"Tamlo短网址", L"百度短网址", L"百路短网址", L"Beta"}));
    // Beta's page now stands where Alpha's did: Alpha's result is no business of it.
    const AddedPageControls page = ControlsOfPage(4);
    EXPECT_EQ(WindowText(Control(page.result)), L"");
    EXPECT_EQ(WindowText(Control(page.hint)), L"");
    // 编辑框2, 4 and 6 are the built-in pages' result boxes, which must not receive the reply either.
    for (const char* box : {"编辑框2", "编辑框4", "编辑框6"}) {
        EXPECT_EQ(WindowText(Control(box)), L"") << box;
    }
    // Only Alpha's request was ever sent; nothing was sent for Beta.
    EXPECT_EQ(Requests().size(), 1U);
}

}  // namespace
}  // namespace tamlo
