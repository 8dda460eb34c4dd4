#pragma once

// MainWindow on Win32: a fixed frame around a 368 x 160 client area (at
// 96 DPI; scaled with the monitor's DPI), covered by the tab control 选择夹1
// with one page per service: the built-in ones, then those a user added. The
// page controls are children of the tab control, at their client-area
// positions (the tab control lies at 0, 0), so it paints first and the
// transparent labels draw their text over it.

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/service_pages.h"
#include "app/shorten_command.h"
#include "app/window_layout.h"
#include "services/service_table.h"
#include "windows/message_font.h"
#include "windows/object_window.h"
#include "windows/owned_menu.h"

namespace tamlo {

class HistoryProblemLines;
class HistoryStore;
class ServicesView;

class MainWindow {
public:
    // One tab per page, in order, the built-in pages first. Creates the
    // window hidden; IsCreated tells whether that worked.
    explicit MainWindow(std::vector<ServicePage> pages);
    // The built-in pages only, one routine each, in the order of the
    // services' table.
    explicit MainWindow(std::array<ServiceRoutine, ServiceCount> routines)
        : MainWindow(BuiltInPages(std::move(routines)))
    {
    }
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
    // Offers "服务…" in the result boxes' menus when `view` has a services
    // folder; the added pages follow what its dialog changes. `view`
    // outlives the window.
    void UseServices(ServicesView& view) { services_ = &view; }
    // Opens "服务…" as its menu entry does, and rebuilds the added pages
    // when it changed anything.
    void OpenServices();
    // Replaces the pages of added services with `added`; the built-in pages
    // stay as they are.
    void ReplaceAddedPages(std::vector<ServicePage> added);

    // The context menu of a result box: the box's own entries (in Chinese,
    // whatever the system's language), then "二维码…" while it holds an
    // address, then "历史记录…" and "服务…". Its commands go to the window
    // as WM_COMMAND with these ids, for the box the menu was last opened on.
    static constexpr int MenuCopy = 1001;
    static constexpr int MenuSelectAll = 1002;
    static constexpr int MenuQrCode = 1003;
    static constexpr int MenuHistory = 1004;
    static constexpr int MenuServices = 1005;
    OwnedMenu ResultBoxMenu(HWND box) const;

    // Places the window centred on its monitor's screen and shows it.
    void CentreAndShow();
    // Shows the page's controls and hides the others', as the tab does.
    void SelectPage(int index);

private:
    // A page and what it is known by: the commands it starts find their
    // controls by `id`, never by place, so a command still running when its
    // page is removed writes nowhere.
    struct PageSlot {
        std::uint64_t id;
        std::string tabText;  // UTF-8
        bool added;
        ShortenPage shorten;
    };

    friend LRESULT CALLBACK ObjectWindowProcedure<MainWindow>(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ResultBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                               DWORD_PTR data);
    static LRESULT CALLBACK TabsProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    PageSlot MakeSlot(ServicePage page);
    bool CreateControls();
    // Inserts the tabs of pages_ from `firstPage` and creates the controls
    // of placed_ from `firstControl`; false when a control could not be made.
    bool CreatePages(std::size_t firstPage, std::size_t firstControl);
    // Sizes the frame around the client area at `dpi`.
    void SizeFrame(UINT dpi);
    // Places every control from the tables, scaled to `dpi`, in fonts of
    // that DPI.
    void Layout(UINT dpi);
    // Places controls_[index] at `dpi` in the current fonts.
    void PlaceControl(std::size_t index, UINT dpi);
    HBRUSH ControlColours(HDC context, HWND control);
    void OnWindowGone();
    void ShowResultBoxMenu(HWND box, LPARAM at);
    void RunMenuCommand(int id);
    // The control of `kind` on page `page` (from 0); nothing when there is none.
    HWND PageControl(std::size_t page, ControlKind kind) const;
    // The same on the page known by `id`; nothing once that page is gone.
    HWND SlotControl(std::uint64_t id, ControlKind kind) const;
    // The hint line of the page known by `id`.
    HWND SlotHint(std::uint64_t id) const;
    // What a service said, in its page's hint line.
    void TellOnPage(std::uint64_t id, const std::string& text);

    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    // One per tab, in order.
    std::vector<PageSlot> pages_;
    std::uint64_t nextPageId_ = 0;
    // The controls of every page, in the order of the control table.
    std::vector<PlacedControl> placed_;
    // Beside placed_, once created; children of the tab control.
    std::vector<HWND> controls_;
    OwnedFont font_;          // every control's but the hints'
    OwnedFont hintFont_;      // the hints' (透明标签7 and those of added pages)
    HWND menuBox_ = nullptr;  // the result box whose menu was opened last
    const HistoryStore* history_ = nullptr;
    const HistoryProblemLines* recording_ = nullptr;
    ServicesView* services_ = nullptr;
};

}  // namespace tamlo
