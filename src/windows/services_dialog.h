#pragma once

// "服务…": the services a user added, in a list view (name, definition file,
// host; never a header's or an argument's value), with "添加…" from a
// definition file, "删除" after a question, and "关闭". Modal, owned by the
// main window; the caller rebuilds the added pages when it changed anything.

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/services_view.h"
#include "text/user_texts.h"
#include "windows/message_font.h"
#include "windows/object_window.h"

namespace tamlo {

class ServicesDialog {
public:
    // The controls, for whoever drives the dialog (the tests).
    static constexpr int ListId = 20;
    static constexpr int NoneId = 21;
    static constexpr int AddId = 22;
    static constexpr int RemoveId = 23;

    // Shows the services of `view` until the dialog is closed; whether a
    // service was added or removed.
    static bool Run(HWND owner, ServicesView& view);

    // What "添加…" does with the file chosen: adds the definition in `file`
    // to the open `dialog`, or says in a message box why not.
    static void AddFile(HWND dialog, const std::filesystem::path& file);

    ServicesDialog(const ServicesDialog&) = delete;
    ServicesDialog& operator=(const ServicesDialog&) = delete;
    ~ServicesDialog();

private:
    explicit ServicesDialog(ServicesView& view) : view_(view) {}
    friend LRESULT CALLBACK ObjectWindowProcedure<ServicesDialog>(HWND, UINT, WPARAM, LPARAM);
    void OnWindowGone() { window_ = nullptr; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    // Places the controls in the client area, at dpi_.
    void Layout();
    void ChangeDpi(UINT dpi, const RECT& suggested);
    void SetColumnWidths();
    // Reads the folder again into the list; an empty one shows its note.
    void ShowRows();
    // The file dialog, then AddFile with the file chosen.
    void ChooseAndAdd();
    void Add(const std::filesystem::path& file);
    // Asks, then removes the selected service.
    void RemoveAfterQuestion();
    // A message box over the dialog with `problem` (UTF-8).
    void Tell(const std::string& problem, UserText caption);
    int SelectedRow() const;
    void EnableButtons();

    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    OwnedFont font_;
    ServicesView& view_;
    std::vector<ServicesView::Row> rows_;
    bool changed_ = false;
    bool done_ = false;
};

}  // namespace tamlo
