#pragma once

// MainWindow: the fixed 368 x 160 client area, covered by the tab control
// 选择夹1 with one page per service. The page controls sit on the window
// itself, above the tab control, at their client-area positions, and are
// shown while their page is selected.

#include <array>
#include <memory>
#include <vector>

#include <QWidget>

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

class MainWindow : public QWidget {
public:
    // One routine per page, in the order of the services' table.
    explicit MainWindow(std::array<ServiceRoutine, ServiceCount> routines);

    QTabWidget& Tabs() const { return *tabs_; }

    // Offers "历史记录…" in the result boxes' menus, for `store`; `recording`
    // tells the dialog how the latest recording went. Both outlive the window.
    void UseHistory(const HistoryStore& store, const HistoryProblemLines& recording)
    {
        history_ = &store;
        recording_ = &recording;
    }
    // The context menu of a result box: the box's own entries, then
    // "二维码…" while it holds an address, then "历史记录…".
    std::unique_ptr<QMenu> ResultBoxMenu(QLineEdit& box);

private:
    void ShowPageControls(int index);

    QTabWidget* tabs_ = nullptr;
    std::array<ShortenPage, ServiceCount> pages_;
    // The controls of each page, for showing and hiding them together.
    std::array<std::vector<QWidget*>, ServiceCount> pageControls_;
    const HistoryStore* history_ = nullptr;
    const HistoryProblemLines* recording_ = nullptr;
};

}  // namespace tamlo
