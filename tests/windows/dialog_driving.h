#pragma once

// Driving the window's modal dialogs from a test: finding a window of this
// thread, acting on it from inside the loop that shows it, choosing an
// entry of a result box's menu, reading a list view.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamlo::testing {

std::wstring ClassOf(HWND window);

// The first visible window of this thread that `wanted` accepts; nothing
// when none.
HWND VisibleThreadWindow(const std::function<bool(HWND)>& wanted);

// The first visible window of this thread of that class; nothing when none.
HWND VisibleWindowOfClass(const wchar_t* className);

// The popup menu of this process (class #32768), wherever wine puts it.
HWND PopupMenuWindow();

// A message box or system dialog (class #32770) of this thread with this
// caption, visible.
HWND VisibleDialogTitled(const wchar_t* caption);

// Runs `step` with the window as soon as `find` gives one, from whichever
// message loop runs then (a modal dialog's, a message box's); stops looking
// once `looking` turns false, for a window that should never come.
void WhenWindowAppears(std::function<HWND()> find, std::function<void(HWND)> step,
                       std::shared_ptr<bool> looking = std::make_shared<bool>(true));

// Pops up the menu of the result box `box` as a right click does and
// chooses the entry `id`: its command reaches `owner` through the message
// queue, to be run by the next loop that takes messages.
void ChooseMenuEntry(HWND owner, HWND box, int id);

// The same with the menu asked for at `at` (WM_CONTEXTMENU's lParam), an
// `id` of 0 choosing none, and `look` seeing the open menu first.
void PopUpMenuAndChoose(HWND owner, HWND box, LPARAM at, int id, const std::function<void(HWND)>& look = {});

// The list view's column titles, and its rows' cells from column `first`
// to before `end`.
std::vector<std::wstring> ColumnTitles(HWND list, int columns);
std::vector<std::vector<std::wstring>> ListRows(HWND list, int end, int first = 0);

// The text of a message box (its static control).
std::wstring MessageBoxText(HWND box);

}  // namespace tamlo::testing
