/*
 * Helpers that drive windows from tests running on the same thread that owns them. They find
 * visible top-level windows of that thread by class or caption, wait for a window to appear by
 * polling every 20 ms through RunLater, choose an entry from a popup menu, and read a list view's
 * column titles and cells. A test registers WhenWindowAppears before the call that opens a modal
 * window, so the poll runs from inside that window's loop and finds it there. Menus are driven
 * from a second thread, because the menu's own loop blocks the thread that opened it.
 */
#include "dialog_driving.h"

#include <commctrl.h>

#include <chrono>
#include <thread>
#include <utility>

#include "window_test_support.h"
#include "windows/box_text.h"

namespace tamlo::testing {

using namespace std::chrono_literals;

std::wstring ClassOf(HWND window)
{
    // Class names longer than 63 characters are cut.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

HWND VisibleThreadWindow(const std::function<bool(HWND)>& wanted)
{
    struct Search {
        const std::function<bool(HWND)>& wanted;
        HWND found;
    } search{wanted, nullptr};
    // Only top-level windows of the calling thread are searched. Returning FALSE stops the search
    // at the first visible window `wanted` accepts; with no match, null is returned.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* state = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) != 0 && state->wanted(window)) {
                state->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND PopupMenuWindow()
{
    HWND menu = nullptr;
    // "#32768" is the class of popup menu windows. Only a visible one belonging to this process
    // counts, since other programs may have menus open.
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(menu, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(menu) != 0) {
            return menu;
        }
    }
    return nullptr;
}

HWND VisibleWindowOfClass(const wchar_t* className)
{
    return VisibleThreadWindow([className](HWND window) { return ClassOf(window) == className; });
}

HWND VisibleDialogTitled(const wchar_t* caption)
{
    return VisibleThreadWindow(
        [caption](HWND window) { return ClassOf(window) == L"#32770" && WindowText(window) == caption; });
}

void WhenWindowAppears(std::function<HWND()> find, std::function<void(HWND)> step, std::shared_ptr<bool> looking)
{
    auto poll = std::make_shared<std::function<void()>>();
    // The poll holds itself only while it waits: a found window ends it.
    *poll = [find = std::move(find), step = std::move(step), looking = std::move(looking),
             weak = std::weak_ptr<std::function<void()>>(poll)]() {
        // Once `*looking` turns false the poll stops and nothing is rescheduled.
        if (!*looking) {
            return;
        }
        if (const HWND found = find()) {
            // The step runs once, when the window is first found, and is never retried.
            step(found);
        } else if (const auto again = weak.lock()) {
            // Each wait holds a strong copy only until it fires, so when the window is found or
            // looking ends, nothing holds the poll and it is freed.
            RunLater(20ms, [again] { (*again)(); });
        }
    };
    RunLater(20ms, [poll] { (*poll)(); });
}

void ChooseMenuEntry(HWND owner, HWND box, int id)
{
    RECT rect{};
    GetWindowRect(box, &rect);
    // The point is 20 by 8 pixels inside the box's top-left corner, in screen coordinates, as
    // WM_CONTEXTMENU takes it.
    PopUpMenuAndChoose(owner, box, MAKELPARAM(rect.left + 20, rect.top + 8), id);
}

void PopUpMenuAndChoose(HWND owner, HWND box, LPARAM at, int id, const std::function<void(HWND)>& look)
{
    // The menu's own loop runs no timers: a thread waits for it.
    std::thread chooser([owner, id, look] {
        HWND menu = nullptr;
        // Up to 250 tries, 20 ms apart, about five seconds; with no menu by then the thread gives
        // up.
        for (int attempt = 0; attempt < 250 && menu == nullptr; ++attempt) {
            Sleep(20);
            menu = PopupMenuWindow();
        }
        if (menu == nullptr) {
            return;
        }
        if (look) {
            look(menu);
        }
        if (id != 0) {
            // What the menu does with a chosen entry.
            PostMessageW(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
        }
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    // Blocks while the menu's loop runs, so the thread is joined only after the menu has closed.
    SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), at);
    chooser.join();
}

std::vector<std::wstring> ColumnTitles(HWND list, int columns)
{
    std::vector<std::wstring> titles;
    for (int column = 0; column < columns; ++column) {
        // Titles longer than 63 characters are cut.
        wchar_t text[64] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT;
        header.pszText = text;
        header.cchTextMax = 64;
        SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
        titles.emplace_back(text);
    }
    return titles;
}

std::vector<std::vector<std::wstring>> ListRows(HWND list, int end, int first)
{
    std::vector<std::vector<std::wstring>> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        // Only the columns from `first` up to, but not including, `end` are read, each cell cut to
        // 1023 characters.
        for (int column = first; column < end; ++column) {
            wchar_t text[1024] = {};
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = text;
            item.cchTextMax = 1024;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            cells.emplace_back(text);
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::wstring MessageBoxText(HWND box) { return WindowText(GetDlgItem(box, 0xFFFF)); }

}  // namespace tamlo::testing
