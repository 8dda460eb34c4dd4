#pragma once

// MainWindow on Win32: a fixed frame around a 368 x 160 client area (at
// 96 DPI; scaled with the monitor's DPI), covered by the tab control 选择夹1
// with one page per service. The page controls are children of the tab
// control, at their client-area positions (the tab control lies at 0, 0), so
// it paints first and the transparent labels draw their text over it.

#include <windows.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shorten_command.h"
#include "app/window_layout.h"
#include "services/service_table.h"
#include "windows/message_font.h"
#include "windows/object_window.h"
#include "windows/owned_menu.h"

namespace tamlo {

class HistoryProblemLines;
class HistoryStore;

class MainWindow {
public:
    // One routine per page, in the order of the services' table. Creates the
    // window hidden; IsCreated tells whether that worked.
    explicit MainWindow(std::array<ServiceRoutine, ServiceCount> routines);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    bool IsCreated() const { return window_ != nullptr; }
    // Nothing once the window is destroyed.
    HWND Handle() const { return window_; }
    HWND Tabs() const { return tabs_; }
    // A control by its name ("编辑框1", "按钮3", ...); nothing when there is
    // none or the window is gone.
    HWND Control(std::string_view name) const;

    // Offers "历史记录…" in the result boxes' menus, for `store`; `recording`
    // tells the dialog how the latest recording went. Both outlive the window.
    void UseHistory(const HistoryStore& store, const HistoryProblemLines& recording)
    {
        history_ = &store;
        recording_ = &recording;
    }

    // The context menu of a result box: the box's own entries (in Chinese,
    // whatever the system's language), then "二维码…" while it holds an
    // address, then "历史记录…". Its commands go to the window as WM_COMMAND
    // with these ids, for the box the menu was last opened on.
    static constexpr int MenuCopy = 1001;
    static constexpr int MenuSelectAll = 1002;
    static constexpr int MenuQrCode = 1003;
    static constexpr int MenuHistory = 1004;
    OwnedMenu ResultBoxMenu(HWND box) const;

    // Places the window centred on its monitor's screen and shows it.
    void CentreAndShow();
    // Shows the page's controls and hides the others', as the tab does.
    void SelectPage(int index);

private:
    friend LRESULT CALLBACK ObjectWindowProcedure<MainWindow>(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ResultBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                               DWORD_PTR data);
    static LRESULT CALLBACK TabsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateControls();
    // Sizes the frame around the client area at `dpi`.
    void SizeFrame(UINT dpi);
    // Places every control from the tables, scaled to `dpi`, in fonts of
    // that DPI.
    void Layout(UINT dpi);
    HBRUSH ControlColours(HDC context, HWND control);
    void OnWindowGone();
    void ShowResultBoxMenu(HWND box, LPARAM at);
    void RunMenuCommand(int id);
    // The control of `kind` on page `page` (from 0); nothing when there is none.
    HWND PageControl(std::size_t page, ControlKind kind) const;

    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    // One page per service, in the order of the control table.
    std::vector<PlacedControl> placed_ = PlacedControls(static_cast<int>(ServiceCount));
    // Beside placed_, once created; children of the tab control.
    std::vector<HWND> controls_;
    OwnedFont font_;      // every control's but the hint's
    OwnedFont hintFont_;  // the hint's (透明标签7)
    std::array<ShortenPage, ServiceCount> pages_;
    HWND menuBox_ = nullptr;  // the result box whose menu was opened last
    const HistoryStore* history_ = nullptr;
    const HistoryProblemLines* recording_ = nullptr;
};

}  // namespace tamlo
