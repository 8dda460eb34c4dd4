// The services dialog and the questions dialog moved to a monitor of
// another DPI, as the history dialog: the frame the system suggests, a
// message font of the new DPI with the old one freed, and their 96-DPI
// places and column widths scaled anew.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_driving.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/program_composition.h"
#include "windows/questions_dialog.h"
#include "windows/services_dialog.h"

namespace tamlo {
namespace {

using testing::Placement;
using testing::PlacementInClient;

// Builds the program on fresh history and services folders, shows its main window and picks a
// target DPI that differs from the window's own, so each test can move a dialog to another
// monitor's DPI.
class AddedServicesDpiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.IsCreated());
        window.CentreAndShow();
        // If both DPIs gave one message font height, a dialog that never changed its font would
        // still pass the font checks.
        ASSERT_NE(testing::SystemMessageFont(dpi).lfHeight, testing::SystemMessageFont(own).lfHeight)
            << "the message font has one size at both DPIs: the fonts' test would prove nothing";
    }

    // Scales a 96-DPI length to the target DPI, rounding as MulDiv does: at 144 DPI, At(12) is 18
    // and At(23) is 34.5 rounded to 35.
    int At(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

    // Moves the dialog to `dpi` as Windows does and checks its frame and
    // the fonts of `controls`; the dialog's client area afterwards.
    RECT MoveAndCheckFonts(HWND dialog, const std::vector<int>& controls) const
    {
        // Taken before the move, so that afterwards GetObjectType can show the dialog deleted the
        // font it replaced.
        const HGDIOBJ oldFont = reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(dialog, IDCANCEL), WM_GETFONT, 0, 0));
        RECT client{};
        GetClientRect(dialog, &client);
        // The client size is carried from the window's DPI to the target one: 400 by 300 at 96 DPI
        // becomes 600 by 450 at 144, and FrameSizeAt adds the frame of that DPI.
        const SIZE frame =
            testing::FrameSizeAt(dialog, MulDiv(client.right, static_cast<int>(dpi), static_cast<int>(own)),
                                 MulDiv(client.bottom, static_cast<int>(dpi), static_cast<int>(own)), dpi);
        const RECT suggested = testing::SendDpiChange(dialog, dpi, frame, POINT{50, 40});
        RECT placed{};
        GetWindowRect(dialog, &placed);
        // The dialog must take exactly the rectangle the system suggested, neither moving nor
        // resizing it further.
        EXPECT_TRUE(EqualRect(&placed, &suggested) != 0);
        const LOGFONTW message = testing::SystemMessageFont(dpi);
        for (const int id : controls) {
            SCOPED_TRACE(id);
            const LOGFONTW font = testing::FontOf(GetDlgItem(dialog, id));
            EXPECT_EQ(std::wstring(font.lfFaceName), message.lfFaceName);
            EXPECT_EQ(font.lfHeight, message.lfHeight);
        }
        // GetObjectType returns 0 for a handle that no longer names a GDI object.
        EXPECT_EQ(GetObjectType(oldFont), 0U) << "the old font was not freed";
        // Read again because the layout checks below measure against the client area after the
        // move.
        GetClientRect(dialog, &client);
        return client;
    }

    testing::QuitMessageDrain drain;
    testing::TempFolder historyFolder;
    testing::TempFolder servicesFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite", servicesFolder.Path()};
    MainWindow& window = program.Window();
    const UINT own = GetDpiForWindow(window.Handle());
    // 144 when the window is at any DPI but 144, else 96, so the target always differs from the
    // window's own.
    const UINT dpi = own == 144 ? 96 : 144;
};

TEST_F(AddedServicesDpiTest, TheServicesDialogScalesItsMarginsButtonsColumnsAndFont)
{
    bool seen = false;
    testing::WhenWindowAppears(
        [] { return testing::VisibleWindowOfClass(L"TamloShortUrlServicesDialog"); },
        [this, &seen](HWND dialog) {
            seen = true;
            const RECT client = MoveAndCheckFonts(dialog, {ServicesDialog::ListId, ServicesDialog::NoneId,
                                                           ServicesDialog::AddId, ServicesDialog::RemoveId, IDCANCEL});
            const auto place = [dialog](int id) { return PlacementInClient(GetDlgItem(dialog, id), dialog); };
            // Buttons are laid right to left from a 12-unit margin, each 80 wide with 6 between;
            // at 144 DPI Cancel ends 18 from the right edge and each next button starts 129
            // further left.
            int right = client.right - At(12);
            const int top = client.bottom - At(12) - At(23);
            for (const int id : {IDCANCEL, ServicesDialog::RemoveId, ServicesDialog::AddId}) {
                SCOPED_TRACE(id);
                EXPECT_EQ(place(id), (Placement{right - At(80), top, At(80), At(23)}));
                right -= At(80) + At(6);
            }
            // The list and the none control take the same rectangle above the button row, with a
            // 6-unit gap before it.
            for (const int id : {ServicesDialog::ListId, ServicesDialog::NoneId}) {
                EXPECT_EQ(place(id), (Placement{At(12), At(12), client.right - 2 * At(12), top - At(6) - At(12)}));
            }
            const HWND list = GetDlgItem(dialog, ServicesDialog::ListId);
            const int widths[] = {130, 270, 120};
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0), At(widths[column]))
                    << "column " << column;
            }
            // Posted rather than sent, so the dialog closes from its own message loop and the call
            // that opened it can return.
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
    window.OpenServices();
    EXPECT_TRUE(seen);
}

TEST_F(AddedServicesDpiTest, TheQuestionsDialogScalesItsRowsButtonsAndFont)
{
    // Two questions, so that a second row exists whose place shows the row pitch.
    const std::vector<Placeholder> questions = {{PlaceholderKind::Prompt, {"API key", "abc"}},
                                                {PlaceholderKind::Select, {"north", "south"}}};
    bool seen = false;
    testing::WhenWindowAppears(
        [] { return testing::VisibleWindowOfClass(L"TamloShortUrlQuestionsDialog"); },
        [this, &seen](HWND dialog) {
            seen = true;
            const RECT client = MoveAndCheckFonts(
                dialog, {QuestionsDialog::FirstLabelId, QuestionsDialog::FirstFieldId,
                         QuestionsDialog::FirstLabelId + 1, QuestionsDialog::FirstFieldId + 1, IDOK, IDCANCEL});
            const auto place = [dialog](int id) { return PlacementInClient(GetDlgItem(dialog, id), dialog); };
            // A row: the label, then its field under it.
            EXPECT_EQ(place(QuestionsDialog::FirstLabelId), (Placement{At(12), At(12), At(320), At(16)}));
            EXPECT_EQ(place(QuestionsDialog::FirstFieldId), (Placement{At(12), At(12) + At(20), At(320), At(22)}));
            // Each At is rounded on its own, so the second label is expected at the sum of scaled
            // parts: at 144 DPI, 18 + 63 + 12 = 93.
            EXPECT_EQ(place(QuestionsDialog::FirstLabelId + 1).top, At(12) + At(42) + At(8));
            const int top = client.bottom - At(12) - At(23);
            EXPECT_EQ(place(IDCANCEL), (Placement{client.right - At(12) - At(80), top, At(80), At(23)}));
            EXPECT_EQ(place(IDOK), (Placement{client.right - At(12) - 2 * At(80) - At(6), top, At(80), At(23)}));
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
    // Closing the dialog answers as a cancel, which Ask gives as no value.
    EXPECT_EQ(QuestionsDialog::Ask(window.Handle(), "问答服务", questions), std::nullopt);
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tamlo
