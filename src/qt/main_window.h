#pragma once

// MainWindow: the fixed 368 x 160 client area, covered by the tab control
// 选择夹1 with one page per service: the three built-in ones, then those a
// user added. The page controls sit on the window itself, above the tab
// control, at their client-area positions, and are shown while their page
// is selected.

#include <array>
#include <memory>
#include <vector>

#include <QWidget>

#include "app/service_pages.h"
#include "app/shorten_command.h"
#include "app/window_layout.h"
#include "services/service_table.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace tamlo {

class HistoryProblemLines;
class HistoryStore;
class ServicesView;

class MainWindow : public QWidget {
public:
    // One page per service, in list order.
    explicit MainWindow(std::vector<ServicePage> pages);
    // The built-in pages only, with these routines.
    explicit MainWindow(std::array<ServiceRoutine, ServiceCount> routines);

    QTabWidget& Tabs() const { return *tabs_; }

    // Offers "历史记录…" in the result boxes' menus, for `store`; `recording`
    // tells the dialog how the latest recording went. Both outlive the window.
    void UseHistory(const HistoryStore& store, const HistoryProblemLines& recording)
    {
        history_ = &store;
        recording_ = &recording;
    }
    // Offers "服务…" in the result boxes' menus; `services` outlives the window.
    void UseServices(ServicesView& services) { services_ = &services; }
    // The context menu of a result box: the box's own entries, then
    // "二维码…" while it holds an address, then "历史记录…" and, with a
    // services folder, "服务…".
    std::unique_ptr<QMenu> ResultBoxMenu(QLineEdit& box);
    // Opens the services dialog; the tabs follow what it changes.
    void OpenServicesDialog();
    // Rebuilds the added services' pages from `added`; the built-in ones stay.
    void ReplaceAddedPages(std::vector<ServicePage> added);

private:
    // The pages from `first` on (0-based), their tabs and controls.
    void AddPages(std::size_t first, std::vector<ServicePage> pages);
    void ShowPageControls(int index);

    QTabWidget* tabs_ = nullptr;
    // The controls of each page, for showing and hiding them together.
    std::vector<std::vector<QWidget*>> pageControls_;
    const HistoryStore* history_ = nullptr;
    const HistoryProblemLines* recording_ = nullptr;
    ServicesView* services_ = nullptr;
};

}  // namespace tamlo
