// The window against its tables: the frame, the tab control, every control's
// place, size, kind and text, read back as UTF-16 (GetWindowTextW), the fonts
// and colours, the keys that close it. Run once under an English and once
// under a Chinese locale: the texts must not depend on the ANSI code page.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "dialog_driving.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/box_text.h"
#include "windows/program_composition.h"

namespace tamlo {
namespace {

using testing::Placement;
using testing::PlacementInClient;

// One row of the expected layout: the name that window.Control looks the control up by, its window
// class, the tab page (1 to 3) that shows it, its placement at 96 DPI, its first UTF-16 text, and
// whether it is read-only, which is checked only for Edit rows.
struct ExpectedControl {
    const char* name;
    const wchar_t* className;
    int page;
    Placement placement;
    const wchar_t* text;
    bool readOnly;
};

// The window's tables, written out again as the test's own judge.
const ExpectedControl ExpectedControls[] = {
    {"透明标签1", L"Static", 1, {5, 18, 112, 24}, L"原网址：", false},
    {"编辑框1", L"Edit", 1, {5, 40, 344, 24}, L"", false},
    {"透明标签2", L"Static", 1, {5, 64, 64, 16}, L"短网址：", false},
    {"编辑框2", L"Edit", 1, {5, 89, 344, 24}, L"", true},
    {"按钮1", L"Button", 1, {144, 120, 80, 32}, L"获取短网址", false},
    {"透明标签3", L"Static", 2, {5, 21, 72, 16}, L"原网址：", false},
    {"编辑框3", L"Edit", 2, {5, 40, 344, 24}, L"", false},
    {"透明标签4", L"Static", 2, {5, 66, 80, 16}, L"短网址：", false},
    {"编辑框4", L"Edit", 2, {5, 88, 344, 24}, L"", true},
    {"按钮2", L"Button", 2, {144, 120, 80, 32}, L"获取短网址", false},
    {"透明标签5", L"Static", 3, {5, 23, 72, 16}, L"原网址：", false},
    {"编辑框5", L"Edit", 3, {5, 40, 344, 24}, L"", false},
    {"透明标签6", L"Static", 3, {5, 67, 72, 16}, L"短网址：", false},
    {"编辑框6", L"Edit", 3, {5, 88, 344, 24}, L"", true},
    {"透明标签7", L"Static", 3, {4, 121, 141, 32}, L"网址开头必须包含\"Http\"!", false},
    {"按钮3", L"Button", 3, {144, 120, 80, 32}, L"获取短网址", false},
};

// Each test builds a fresh ProgramComposition whose history database lives in its own temporary
// folder. Members are initialised in declaration order, so drain and historyFolder exist before
// program. Because window is a reference into program, it must stay declared after program.
class MainWindowTest : public ::testing::Test {
protected:
    // The tables' pixels are at 96 DPI; the window scales them to its own.
    int Scaled(int pixels) const
    {
        // MulDiv rounds to the nearest pixel. For example, at 144 DPI, 368 becomes MulDiv(368,
        // 144, 96) = 552 and 12 becomes 18, while at 96 DPI every value stays as it is.
        return MulDiv(pixels, static_cast<int>(GetDpiForWindow(window.Handle())), USER_DEFAULT_SCREEN_DPI);
    }
    // Scales the four fields one by one, so the result compares directly with what
    // PlacementInClient returns.
    Placement Scaled(const Placement& at) const
    {
        return {Scaled(at.left), Scaled(at.top), Scaled(at.width), Scaled(at.height)};
    }

    void SetUp() override
    {
        // A window that failed to be created stops the test here, before its handle is used.
        ASSERT_TRUE(window.IsCreated());
        window.CentreAndShow();
    }

    testing::QuitMessageDrain drain;
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
};

TEST_F(MainWindowTest, TheRunHasTheExpectedCodePageAndDpi)
{
    // The run says which locale and DPI it chose; a setting wine did not take
    // would leave the Chinese run on the English code page, or at 96 DPI,
    // and prove nothing.
    const char* codePage = std::getenv("TAMLO_EXPECTED_ACP");
    // Without the variable the run cannot be judged, so the test fails instead of passing
    // unchecked.
    ASSERT_NE(codePage, nullptr) << "set TAMLO_EXPECTED_ACP to the locale's ANSI code page";
    // GetACP's number, as text, must equal the variable, such as "936" for the code page named
    // below.
    EXPECT_EQ(std::to_string(GetACP()), codePage);
    const char* dpi = std::getenv("TAMLO_EXPECTED_DPI");
    ASSERT_NE(dpi, nullptr) << "set TAMLO_EXPECTED_DPI to the screen's DPI";
    // Reads the DPI the window actually got, not a system-wide setting.
    EXPECT_EQ(std::to_string(GetDpiForWindow(window.Handle())), dpi);
}

TEST_F(MainWindowTest, FrameIsFixedCentredAndItsClientAreaIsTheTables)
{
    const HWND frame = window.Handle();
    RECT client{};
    GetClientRect(frame, &client);
    // The client area is the tables' 368 by 160 at the window's DPI, so it is 552 by 240 at 144
    // DPI.
    EXPECT_EQ(client.right - client.left, Scaled(368));
    EXPECT_EQ(client.bottom - client.top, Scaled(160));
    EXPECT_EQ(WindowText(frame), L"Tamlo短网址生成器");

    const LONG_PTR style = GetWindowLongPtrW(frame, GWL_STYLE);
    // The caption and the system menu must both be present.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    // There is no sizing border and no minimize or maximize box, which is what keeps the frame
    // fixed.
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_TRUE(IsWindowVisible(frame));

    RECT outer{};
    GetWindowRect(frame, &outer);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Centring halves the leftover space with integer division. For example, on a 1920-pixel
    // screen a 400-pixel frame must start at 760, and the top is judged the same way on heights.
    EXPECT_EQ(outer.left, (screenWidth - (outer.right - outer.left)) / 2);
    EXPECT_EQ(outer.top, (screenHeight - (outer.bottom - outer.top)) / 2);

    // The file name carries the DPI and the code page, so the runs under each locale and DPI save
    // separate images.
    EXPECT_TRUE(testing::SaveScreenshot(
        frame, "window-" + std::to_string(GetDpiForWindow(frame)) + "dpi-acp" + std::to_string(GetACP())));

    // The program's own icon, large and small.
    EXPECT_NE(GetClassLongPtrW(frame, GCLP_HICON), 0);
    // The icons are read from the window class, so both sizes must be set there.
    EXPECT_NE(GetClassLongPtrW(frame, GCLP_HICONSM), 0);
}

TEST_F(MainWindowTest, TabControlCoversTheClientAreaWithThreePagesTheFirstSelected)
{
    const HWND tabs = window.Tabs();
    // The class name must be the common control's tab class, compared as UTF-16.
    EXPECT_EQ(testing::ClassOf(tabs), WC_TABCONTROLW);
    EXPECT_EQ(WindowText(tabs), L"选择夹1");
    // The tab control starts at the client origin and has the frame's full client size.
    EXPECT_EQ(PlacementInClient(tabs, window.Handle()), Scaled(Placement{0, 0, 368, 160}));
    // The tab control is not a tab stop; the control test below allows tab stops only on buttons.
    EXPECT_EQ((GetWindowLongPtrW(tabs, GWL_STYLE) & WS_TABSTOP), 0);
    const wchar_t* titles[] = {L"Tamlo短网址", L"百度短网址", L"百路短网址"};
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    for (int index = 0; index < 3; ++index) {
        wchar_t title[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = title;
        // The 64-character buffer holds each of the three titles compared below.
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(title), titles[index]);
    }
    // TCM_GETCURSEL counts from zero, so 0 means the first page is selected.
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(MainWindowTest, EveryControlHasItsTablePlaceKindTextAndFont)
{
    // The system's message font at the window's DPI, as Windows' own dialogs.
    const LOGFONTW message = testing::SystemMessageFont(GetDpiForWindow(window.Handle()));
    // With a zero height, the height comparisons below would prove nothing.
    ASSERT_NE(message.lfHeight, 0) << "the system gave no message font";
    EXPECT_EQ(std::wstring(testing::FontOf(window.Tabs()).lfFaceName), message.lfFaceName);
    EXPECT_EQ(testing::FontOf(window.Tabs()).lfHeight, message.lfHeight);
    for (const ExpectedControl& expected : ExpectedControls) {
        SCOPED_TRACE(expected.name);
        const HWND control = window.Control(expected.name);
        // Stops at a missing control, because the checks that follow would use a null handle.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(testing::ClassOf(control), expected.className);
        EXPECT_EQ(PlacementInClient(control, window.Handle()), Scaled(expected.placement));
        EXPECT_EQ(WindowText(control), expected.text);
        const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
        // Only the buttons are tab stops.
        EXPECT_EQ((style & WS_TABSTOP) != 0, std::wstring(expected.className) == L"Button");
        if (std::wstring(expected.className) == L"Edit") {
            EXPECT_EQ((style & ES_READONLY) != 0, expected.readOnly);
            // Edits must have a sunken client edge and ES_AUTOHSCROLL, so that text wider than the
            // box scrolls instead of stopping.
            EXPECT_NE(GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
            EXPECT_NE(style & ES_AUTOHSCROLL, 0);
        }
        // 透明标签7 has its own font, which the colour test and the DPI test check.
        if (std::string(expected.name) != "透明标签7") {
            const LOGFONTW font = testing::FontOf(control);
            EXPECT_EQ(std::wstring(font.lfFaceName), message.lfFaceName);
            EXPECT_EQ(font.lfHeight, message.lfHeight);
        }
    }
}

TEST_F(MainWindowTest, MovedToAMonitorOfAnotherDpiItTakesTheSuggestedFrameAndScalesEveryPlaceAndFont)
{
    const HWND frame = window.Handle();
    const UINT own = GetDpiForWindow(frame);
    // Picks a DPI the window is not at: 96 when it is at 144, otherwise 144, so the move always
    // changes the scale.
    const UINT other = own == 144 ? 96 : 144;
    // If the message font is the same height at both DPIs, a missed rescale could not be told
    // apart, so the test stops.
    ASSERT_NE(testing::SystemMessageFont(other).lfHeight, testing::SystemMessageFont(own).lfHeight)
        << "the message font has one size at both DPIs: the fonts' test would prove nothing";
    // There and back: the second move must undo the first.
    for (const UINT dpi : {other, own}) {
        SCOPED_TRACE(dpi);
        // Scales from the loop's target dpi, not from the window's current DPI, so the expected
        // values do not depend on when the window takes the change.
        const auto at = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); };
        const auto fontOf = [this](const char* name) {
            return reinterpret_cast<HGDIOBJ>(SendMessageW(window.Control(name), WM_GETFONT, 0, 0));
        };
        // The handles are captured before the move, so the test can check afterwards that they
        // were freed.
        const HGDIOBJ oldFont = fontOf("编辑框1");
        const HGDIOBJ oldHintFont = fontOf("透明标签7");

        // Delivers a DPI change whose suggested frame fits a client area of at(368) by at(160) at
        // position 40,30. The suggested rectangle comes back so it can be compared below.
        const RECT suggested =
            testing::SendDpiChange(frame, dpi, testing::FrameSizeAt(frame, at(368), at(160), dpi), POINT{40, 30});
        RECT placed{};
        GetWindowRect(frame, &placed);
        // The frame must take the suggested rectangle exactly, both its position and its size.
        EXPECT_EQ((Placement{placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top}),
                  (Placement{suggested.left, suggested.top, suggested.right - suggested.left,
                             suggested.bottom - suggested.top}));
        EXPECT_EQ(PlacementInClient(window.Tabs(), frame), (Placement{0, 0, at(368), at(160)}));
        const LOGFONTW message = testing::SystemMessageFont(dpi);
        EXPECT_EQ(testing::FontOf(window.Tabs()).lfHeight, message.lfHeight);
        for (const ExpectedControl& expected : ExpectedControls) {
            SCOPED_TRACE(expected.name);
            const HWND control = window.Control(expected.name);
            const Placement& table = expected.placement;
            EXPECT_EQ(PlacementInClient(control, frame),
                      (Placement{at(table.left), at(table.top), at(table.width), at(table.height)}));
            const LOGFONTW font = testing::FontOf(control);
            // The hint keeps its own face at a height of -at(12), which is -12 at 96 DPI and -18
            // at 144 DPI. A negative lfHeight gives the character height.
            if (std::string(expected.name) == "透明标签7") {
                EXPECT_EQ(std::wstring(font.lfFaceName), L"微软雅黑");
                EXPECT_EQ(font.lfHeight, -at(12));
            } else {
                EXPECT_EQ(std::wstring(font.lfFaceName), message.lfFaceName);
                EXPECT_EQ(font.lfHeight, message.lfHeight);
            }
        }
        // The fonts of the DPI left behind are freed, not leaked.
        EXPECT_EQ(GetObjectType(oldFont), 0U);
        EXPECT_EQ(GetObjectType(oldHintFont), 0U);
        // Only the foreign DPI is saved here, because the window at its own DPI is saved by the
        // frame test.
        if (dpi != own) {
            EXPECT_TRUE(testing::SaveScreenshot(
                frame, "window-moved-to-" + std::to_string(dpi) + "dpi-acp" + std::to_string(GetACP())));
        }
    }
}

TEST_F(MainWindowTest, EachTabShowsOnlyItsOwnControlsAndKeepsTheirContents)
{
    // Text entered before the tab switches must still be there once its page is shown again.
    SetWindowTextW(window.Control("编辑框1"), L"http://example.com/typed");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // ClickTab takes a zero-based index, while the table's pages count from 1.
        testing::ClickTab(window.Tabs(), page - 1);
        EXPECT_EQ(SendMessageW(window.Tabs(), TCM_GETCURSEL, 0, 0), page - 1);
        for (const ExpectedControl& expected : ExpectedControls) {
            // A control must be visible exactly when its page is selected, so controls of other
            // pages are hidden, not merely covered.
            EXPECT_EQ(IsWindowVisible(window.Control(expected.name)) != 0, expected.page == page) << expected.name;
        }
    }
    testing::ClickTab(window.Tabs(), 0);
    EXPECT_EQ(WindowText(window.Control("编辑框1")), L"http://example.com/typed");
}

TEST_F(MainWindowTest, LabelsDrawOnlyTheirTextTheHintInRedAndBoxesAreBlackOnWhite)
{
    // The colours the controls ask their parent for, as when they paint.
    HDC context = CreateCompatibleDC(nullptr);
    // Each case gives the text colour expected in the device context, and whether the background
    // is left transparent with NULL_BRUSH or painted with WHITE_BRUSH.
    const struct {
        const char* name;
        COLORREF text;
        bool transparent;
    } cases[] = {
        {"透明标签1", RGB(0, 0, 0), true},
        {"透明标签7", RGB(255, 0, 0), true},
        {"编辑框2", RGB(0, 0, 0), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Resetting to OPAQUE before each case means a TRANSPARENT mode left by the previous case
        // cannot pass a control that never sets it.
        SetBkMode(context, OPAQUE);
        const HWND control = window.Control(testCase.name);
        // The message is sent to the parent, as the control would send it when painting. A
        // read-only edit such as 编辑框2 asks with WM_CTLCOLORSTATIC too, so one message covers both
        // labels and the box.
        const auto brush = reinterpret_cast<HGDIOBJ>(SendMessageW(GetParent(control), WM_CTLCOLORSTATIC,
                                                                  reinterpret_cast<WPARAM>(context),
                                                                  reinterpret_cast<LPARAM>(control)));
        EXPECT_EQ(GetTextColor(context), testCase.text);
        EXPECT_EQ(GetBkMode(context) == TRANSPARENT, testCase.transparent);
        EXPECT_EQ(brush, GetStockObject(testCase.transparent ? NULL_BRUSH : WHITE_BRUSH));
    }
    // Releases the memory context made for the colour requests.
    DeleteDC(context);

    LOGFONTW hint{};
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window.Control("透明标签7"), WM_GETFONT, 0, 0));
    // GetObjectW returns the number of bytes it wrote, so a full LOGFONTW shows that the handle is
    // a font.
    ASSERT_EQ(GetObjectW(font, sizeof hint, &hint), static_cast<int>(sizeof hint));
    EXPECT_EQ(std::wstring(hint.lfFaceName), L"微软雅黑");
    // The hint's height is 12 pixels at 96 DPI, scaled to the window's DPI and given as a
    // character height.
    EXPECT_EQ(hint.lfHeight, -Scaled(12));
    EXPECT_EQ(hint.lfWeight, FW_NORMAL);
    EXPECT_EQ(hint.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(hint.lfOutPrecision, OUT_STROKE_PRECIS);
    EXPECT_EQ(hint.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(hint.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(hint.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
    EXPECT_FALSE(hint.lfItalic || hint.lfUnderline || hint.lfStrikeOut);
}

TEST_F(MainWindowTest, ResultBoxesAcceptProgramTextInEveryCodePage)
{
    // Code page 936 text in, the same characters out as UTF-16, whatever the
    // ANSI code page of the system.
    SetBoxText(window.Control("编辑框2"), Text("\xB7\xA2\xC9\xFA http://t.cn/\xD6\xD0"));  // "发生 http://t.cn/中"
    // Read back as UTF-16, the box shows the same characters under any ANSI code page.
    EXPECT_EQ(WindowText(window.Control("编辑框2")), L"发生 http://t.cn/中");
    // The round trip returns exactly the code page 936 bytes that went in.
    EXPECT_EQ(GetBoxText(window.Control("编辑框2")), Text("\xB7\xA2\xC9\xFA http://t.cn/\xD6\xD0"));
    // A typed character that code page 936 lacks goes out percent-encoded.
    SetWindowTextW(window.Control("编辑框1"), L"http://例子.cn/ñ");
    // Characters that code page 936 holds become its bytes, while ñ comes out as the
    // percent-encoded sequence shown.
    EXPECT_EQ(GetBoxText(window.Control("编辑框1")), Text("http://\xC0\xFD\xD7\xD3.cn/%C3%B1"));
}

// One closing key press: a label for the trace, the name of the control given the focus, the
// message to post, the virtual key, and the lParam flags.
struct ClosingKey {
    const char* name;
    const char* focus;  // the control with the focus
    UINT message;
    WPARAM key;
    LPARAM flags;
};

// Each case builds its own program, because the key destroys the window it closes.
TEST(MainWindowClosingTest, EscapeAndAltF4CloseTheWindow)
{
    // Bit 29 of lParam is the context code that marks Alt as held, which turns WM_SYSKEYDOWN with
    // VK_F4 into Alt+F4.
    const ClosingKey keys[] = {
        {"Esc in the source box", "编辑框1", WM_KEYDOWN, VK_ESCAPE, 0},
        {"Esc on a button", "按钮1", WM_KEYDOWN, VK_ESCAPE, 0},
        {"Esc in a read-only box", "编辑框2", WM_KEYDOWN, VK_ESCAPE, 0},
        {"Alt+F4", "编辑框1", WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29},
    };
    for (const ClosingKey& key : keys) {
        SCOPED_TRACE(key.name);
        testing::QuitMessageDrain drain;
        testing::TempFolder historyFolder;
        ProgramComposition program{historyFolder.Path() / "history.sqlite"};
        program.Window().CentreAndShow();
        const HWND frame = program.Window().Handle();
        // Bringing the frame forward and focusing the named control makes the posted key arrive as
        // if it were typed there.
        SetForegroundWindow(frame);
        const HWND focus = program.Window().Control(key.focus);
        SetFocus(focus);
        // ORing in 1 sets the repeat count in lParam's low word to one, as a single real press
        // has.
        PostMessageW(focus, key.message, key.key, key.flags | 1);
        // Messages are pumped until the frame is destroyed, or for at most 3 seconds.
        EXPECT_TRUE(testing::PumpUntil([frame] { return IsWindow(frame) == 0; }, std::chrono::milliseconds(3000)));
        // The wrapper must also report that the window is gone, not just Windows.
        EXPECT_FALSE(program.Window().IsCreated());
    }
}

}  // namespace
}  // namespace tamlo
