// The two dialogs moved to a monitor of another DPI, as WM_DPICHANGED tells
// them: they take the frame the system suggests and a message font of the
// new DPI, free the old font, and place their controls from their 96-DPI
// sizes scaled anew.
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/history_dialog.h"
#include "windows/program_composition.h"
#include "windows/qr_dialog.h"
#include "windows/qr_picture.h"

namespace tamlo {
namespace {

using testing::Placement;
using testing::PlacementInClient;

class DialogsDpiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.IsCreated());
        window.CentreAndShow();
        ASSERT_NE(testing::SystemMessageFont(dpi).lfHeight, testing::SystemMessageFont(own).lfHeight)
            << "the message font has one size at both DPIs: the fonts' test would prove nothing";
    }

    int At(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

    // Sends the move to `dpi`, suggesting the dialog's client area scaled as
    // Windows scales it; the frame suggested.
    RECT MoveToOtherDpi(HWND dialog) const
    {
        RECT client{};
        GetClientRect(dialog, &client);
        const SIZE frame =
            testing::FrameSizeAt(dialog, MulDiv(client.right, static_cast<int>(dpi), static_cast<int>(own)),
                                 MulDiv(client.bottom, static_cast<int>(dpi), static_cast<int>(own)), dpi);
        return testing::SendDpiChange(dialog, dpi, frame, POINT{50, 40});
    }

    // The dialog's frame is `suggested`, and every listed control draws in
    // the message font of the new DPI.
    void ExpectFrameAndFonts(HWND dialog, const RECT& suggested, const std::vector<int>& controls) const
    {
        RECT placed{};
        GetWindowRect(dialog, &placed);
        EXPECT_TRUE(EqualRect(&placed, &suggested) != 0)
            << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
        const LOGFONTW message = testing::SystemMessageFont(dpi);
        for (const int id : controls) {
            SCOPED_TRACE(id);
            const LOGFONTW font = testing::FontOf(GetDlgItem(dialog, id));
            EXPECT_EQ(std::wstring(font.lfFaceName), message.lfFaceName);
            EXPECT_EQ(font.lfHeight, message.lfHeight);
        }
    }

    static HGDIOBJ FontHandle(HWND control)
    {
        return reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0));
    }

    testing::QuitMessageDrain drain;
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
    const UINT own = GetDpiForWindow(window.Handle());
    const UINT dpi = own == 144 ? 96 : 144;
};

TEST_F(DialogsDpiTest, TheQrDialogKeepsItsPicturePixelForPixelAndScalesTheRest)
{
    const wchar_t* const address = L"http://tamlo.cn/abc";
    const HWND dialog = QrDialog::Open(window.Handle(), address);
    ASSERT_NE(dialog, nullptr);
    const HGDIOBJ oldFont = FontHandle(GetDlgItem(dialog, QrDialog::AddressId));

    // The picture keeps its pixels, so the dialog does not grow as the DPI
    // does: Windows asks it for its frame first and suggests that.
    SIZE asked{};
    ASSERT_NE(SendMessageW(dialog, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&asked)), 0)
        << "the dialog left its size at the new DPI to the system";
    const RECT suggested = testing::SendDpiChange(dialog, dpi, asked, POINT{50, 40});
    ExpectFrameAndFonts(dialog, suggested, {QrDialog::AddressId, QrDialog::SavedId, QrDialog::SaveId, IDCANCEL});
    EXPECT_EQ(GetObjectType(oldFont), 0U) << "the old font was not freed";

    const std::optional<QrPicture> expected = QrPictureOf("http://tamlo.cn/abc");
    ASSERT_TRUE(expected.has_value());
    const auto place = [dialog](int id) { return PlacementInClient(GetDlgItem(dialog, id), dialog); };
    const Placement picture = place(QrDialog::PictureId);
    const Placement line = place(QrDialog::AddressId);
    const Placement saved = place(QrDialog::SavedId);
    const Placement save = place(QrDialog::SaveId);
    const Placement close = place(IDCANCEL);
    // The very pixels that are saved, centred over the address.
    EXPECT_EQ(picture.width, expected->side);
    EXPECT_EQ(picture.height, expected->side);
    EXPECT_EQ(picture.top, At(12));
    EXPECT_LE(std::abs((2 * picture.left + picture.width) - (2 * line.left + line.width)), 1);
    // The address, whole in the new font, below it.
    EXPECT_EQ(line.left, At(12));
    EXPECT_EQ(line.top, At(12) + expected->side + At(8));
    EXPECT_EQ(line.height, At(16));
    HDC context = GetDC(dialog);
    const HGDIOBJ previous = SelectObject(context, FontHandle(GetDlgItem(dialog, QrDialog::AddressId)));
    SIZE text{};
    GetTextExtentPoint32W(context, address, static_cast<int>(std::wcslen(address)), &text);
    SelectObject(context, previous);
    ReleaseDC(dialog, context);
    EXPECT_GE(line.width, text.cx);
    // The line for a save, then the buttons at the right.
    EXPECT_EQ(saved, (Placement{line.left, line.top + At(16) + At(8) / 2, line.width, At(16)}));
    for (const Placement& button : {save, close}) {
        EXPECT_EQ(button.width, At(75));
        EXPECT_EQ(button.height, At(23));
        EXPECT_EQ(button.top, saved.top + At(16) + At(8));
    }
    EXPECT_EQ(close.left + close.width, line.left + line.width);
    EXPECT_EQ(save.left + save.width + At(8), close.left);
    // The frame asked for holds the controls and the margins, no more.
    const SIZE needed =
        testing::FrameSizeAt(dialog, line.left + line.width + At(12), close.top + close.height + At(12), dpi);
    EXPECT_EQ(asked.cx, needed.cx);
    EXPECT_EQ(asked.cy, needed.cy);

    EXPECT_TRUE(testing::SaveScreenshot(dialog, "qr-dialog-moved-to-" + std::to_string(dpi) + "dpi"));
    DestroyWindow(dialog);
}

TEST_F(DialogsDpiTest, TheHistoryDialogScalesItsMarginsButtonsColumnsAndFont)
{
    ASSERT_FALSE(program.History()
                     .Record(HistoryEntry{NowMilliseconds(), "tamlo", "http://example.com/page", "http://tamlo.cn/abc"})
                     .has_value());
    const HistoryProblem problem{HistoryProblemKind::ReadOnly, historyFolder.Path() / "history.sqlite", ""};
    const HWND dialog = HistoryDialog::Open(window.Handle(), program.History(), problem);
    ASSERT_NE(dialog, nullptr);
    const HWND list = GetDlgItem(dialog, HistoryDialog::ListId);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
    const HGDIOBJ oldFont = FontHandle(list);

    const RECT suggested = MoveToOtherDpi(dialog);
    ExpectFrameAndFonts(dialog, suggested,
                        {HistoryDialog::FilterId, HistoryDialog::ProblemId, HistoryDialog::ListId,
                         HistoryDialog::CopiedId, HistoryDialog::CopyId, HistoryDialog::ClearId, IDCANCEL});
    EXPECT_EQ(GetObjectType(oldFont), 0U) << "the old font was not freed";

    RECT client{};
    GetClientRect(dialog, &client);
    const auto place = [dialog](int id) { return PlacementInClient(GetDlgItem(dialog, id), dialog); };
    const Placement filter = place(HistoryDialog::FilterId);
    const Placement problemLine = place(HistoryDialog::ProblemId);
    const Placement rows = place(HistoryDialog::ListId);
    EXPECT_EQ(filter, (Placement{At(12), At(12), client.right - 2 * At(12), At(22)}));
    EXPECT_EQ(problemLine.top, filter.top + filter.height + At(6));
    EXPECT_GE(problemLine.height, At(16));
    EXPECT_EQ(rows.left, At(12));
    EXPECT_EQ(rows.top, problemLine.top + problemLine.height + At(6));
    EXPECT_EQ(rows.width, filter.width);
    // The buttons along the bottom right, "关闭" last.
    int right = client.right - At(12);
    for (const int id : {IDCANCEL, HistoryDialog::ClearId, HistoryDialog::CopyId}) {
        SCOPED_TRACE(id);
        const Placement button = place(id);
        EXPECT_EQ(button, (Placement{right - At(80), client.bottom - At(12) - At(23), At(80), At(23)}));
        EXPECT_EQ(rows.top + rows.height + At(6), button.top);
        right = button.left - At(6);
    }
    const std::vector<int> columnsAt96 = {125, 80, 150, 170};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0),
                  At(columnsAt96[static_cast<std::size_t>(column)]))
            << "column " << column;
    }

    EXPECT_TRUE(testing::SaveScreenshot(dialog, "history-dialog-moved-to-" + std::to_string(dpi) + "dpi"));
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tamlo
