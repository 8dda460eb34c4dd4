// The program's icon is loaded once for the run: every main window made and
// closed again gets the very same handles, which stay valid after the
// windows have gone, instead of a new pair per window that nothing frees.
#include "windows/program_icon.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/history_dialog.h"
#include "windows/program_composition.h"
#include "windows/qr_dialog.h"

namespace tamlo {
namespace {

TEST(ProgramIconTest, EveryWindowOfTheRunSharesOneLoadedIcon)
{
    std::vector<std::pair<HICON, HICON>> seen;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        testing::QuitMessageDrain drain;
        testing::TempFolder folder;
        ProgramComposition program{folder.Path() / "history.sqlite"};
        const HWND frame = program.Window().Handle();
        ASSERT_NE(frame, nullptr);
        program.Window().CentreAndShow();
        const HWND qr = QrDialog::Open(frame, L"http://tamlo.cn/abc");
        const HWND history = HistoryDialog::Open(frame, program.History(), std::nullopt);
        EXPECT_NE(qr, nullptr);
        EXPECT_NE(history, nullptr);
        seen.emplace_back(reinterpret_cast<HICON>(GetClassLongPtrW(frame, GCLP_HICON)),
                          reinterpret_cast<HICON>(GetClassLongPtrW(frame, GCLP_HICONSM)));
        DestroyWindow(qr);
        DestroyWindow(history);
    }
    const HICON largeIcon = ProgramIcon();
    const HICON smallIcon = SmallProgramIcon();
    ASSERT_NE(largeIcon, nullptr);
    ASSERT_NE(smallIcon, nullptr);
    for (const auto& [windowLarge, windowSmall] : seen) {
        EXPECT_EQ(windowLarge, largeIcon);
        EXPECT_EQ(windowSmall, smallIcon);
    }
    // Still the program's icons at the system's sizes, every window gone.
    const std::pair<HICON, int> sizes[] = {{largeIcon, GetSystemMetrics(SM_CXICON)},
                                           {smallIcon, GetSystemMetrics(SM_CXSMICON)}};
    for (const auto& [icon, pixels] : sizes) {
        ICONINFO info{};
        ASSERT_NE(GetIconInfo(icon, &info), 0) << "the icon was destroyed";
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, pixels);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

}  // namespace
}  // namespace tamlo
