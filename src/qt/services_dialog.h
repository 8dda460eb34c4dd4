#pragma once

// "服务…": the services a user added, with adding one from a definition
// file (the same check as the command line) and removing one. The window's
// tabs follow each change.

#include <functional>

#include <QDialog>

#include "app/services_view.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tamlo {

class ServicesDialog : public QDialog {
public:
    // `changed` runs after each service added or removed.
    ServicesDialog(ServicesView& services, std::function<void()> changed, QWidget* parent);

    // Reads the services folder again.
    void Reload();
    // What "添加…" does: opens the file dialog (modal to this one) for a
    // definition file; choosing one adds it.
    QFileDialog* OpenAddDialog();
    // Adds the definition in `path`; a refusal is said in a message box.
    bool AddFile(const QString& path);
    // Asks, then removes the selected service.
    void RemoveSelectedAfterConfirmation();

private:
    void EnableButtons();

    ServicesView& services_;
    std::function<void()> changed_;
    QTreeWidget* list_ = nullptr;
    QLabel* none_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

}  // namespace tamlo
