// Copying a short address from the history takes all of it onto the
// clipboard, however long it is: around the lengths a fixed buffer would
// cut, and far beyond.
#include <windows.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "windows/history_dialog.h"
#include "windows/program_composition.h"
#include "windows/wide_text.h"

namespace tamlo {
namespace {

TEST(HistoryCopyTest, TheWholeShortAddressIsCopiedHoweverLong)
{
    testing::QuitMessageDrain drain;
    testing::TempFolder folder;
    ProgramComposition program{folder.Path() / "history.sqlite"};
    ASSERT_TRUE(program.Window().IsCreated());
    program.Window().CentreAndShow();

    const HistoryStore store(folder.Path() / "long.sqlite");
    const std::vector<std::size_t> lengths = {20, 2047, 2048, 2049, 5000};
    std::vector<std::string> addresses;
    for (std::size_t index = 0; index < lengths.size(); ++index) {
        const std::string start = "http://tamlo.cn/";
        // Each its own letters, and a last one that a cut would lose.
        std::string address = start + std::string(lengths[index] - start.size() - 1, static_cast<char>('a' + index));
        address += 'Z';
        ASSERT_FALSE(store
                         .Record(HistoryEntry{static_cast<std::int64_t>(1000 * (index + 1)), "tamlo",
                                              "http://example.com/" + std::to_string(index), address})
                         .has_value());
        addresses.push_back(address);
    }
    const HWND dialog = HistoryDialog::Open(program.Window().Handle(), store, std::nullopt);
    ASSERT_NE(dialog, nullptr);
    const HWND list = GetDlgItem(dialog, HistoryDialog::ListId);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(lengths.size()));

    for (std::size_t index = 0; index < lengths.size(); ++index) {
        SCOPED_TRACE(lengths[index]);
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        // Newest first: the last recorded is the first row.
        LVITEMW select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        const auto row = static_cast<WPARAM>(lengths.size() - 1 - index);
        SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&select));
        SendMessageW(GetDlgItem(dialog, HistoryDialog::CopyId), BM_CLICK, 0, 0);
        const std::wstring copied = testing::ClipboardText();
        EXPECT_EQ(copied.size(), lengths[index]);
        EXPECT_EQ(copied, Utf8ToWide(addresses[index]));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, HistoryDialog::CopiedId)));
    }
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tamlo
