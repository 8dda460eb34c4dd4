#pragma once

// "历史记录…": the shortenings made so far, newest first, in a list view with
// a filter, the copying of a short address ("复制短网址", a double-click or
// Enter) and "清除历史" after a question. What is wrong with the history
// file, if anything, is said in red above the list: a problem reading it, or
// else the problem that kept the latest shortening out of it. A window of its
// own, owned by the main window, that deletes itself when it closes.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/history_view.h"
#include "history/history_problem.h"
#include "windows/message_font.h"
#include "windows/object_window.h"

namespace tamlo {

class HistoryDialog {
public:
    // The controls, for whoever drives the dialog (the tests).
    static constexpr int FilterId = 20;
    static constexpr int ProblemId = 21;
    static constexpr int ListId = 22;
    static constexpr int CopiedId = 23;
    static constexpr int CopyId = 24;
    static constexpr int ClearId = 25;

    // Opens the dialog and returns its window. `store` outlives it.
    static HWND Open(HWND owner, const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem);

    HistoryDialog(const HistoryDialog&) = delete;
    HistoryDialog& operator=(const HistoryDialog&) = delete;

private:
    HistoryDialog(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem);
    friend LRESULT CALLBACK ObjectWindowProcedure<HistoryDialog>(HWND, UINT, WPARAM, LPARAM);
    void OnWindowGone() { delete this; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // Places the controls in the client area, at dpi_.
    void Layout();
    // Moved to a monitor of `dpi`: new fonts, column widths and places, in
    // the frame the system suggests.
    void ChangeDpi(UINT dpi, const RECT& suggested);
    void SetColumnWidths();
    // Reads the file again with the current filter.
    void Reload();
    // The view's rows, buttons and problem line into the controls.
    void ShowRows();
    // Copies the selected row's short address and says so for a moment.
    void CopySelected();
    // Ends that moment now.
    void HideCopiedNote();
    // Asks, then empties the history.
    void ClearAfterConfirmation();
    void ShowProblem(const std::wstring& text);
    // Copying wants a selected row, clearing a record to clear.
    void EnableButtons();
    int SelectedRow() const;

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    OwnedFont font_;
    HistoryView view_;
};

}  // namespace tamlo
