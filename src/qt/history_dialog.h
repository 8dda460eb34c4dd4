#pragma once

// "历史记录…": the shortenings made so far, newest first, with a filter, the
// copying of a short address and "清除历史". What is wrong with the history
// file, if anything, is said above the list: a problem reading it, or else
// the problem that kept the latest shortening out of it.

#include <optional>

#include <QDialog>

#include "app/history_view.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tamlo {

class HistoryDialog : public QDialog {
public:
    HistoryDialog(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem, QWidget* parent);

    // Reads the file again with the current filter.
    void Reload();
    // Copies the selected row's short address to the clipboard and says so
    // for a moment ("已复制").
    void CopySelected();
    // Asks, then empties the history.
    void ClearAfterConfirmation();

private:
    // The view's rows, buttons and problem line into the widgets.
    void ShowRows();
    void ShowProblem(const QString& text);
    // Copying wants a selected row, clearing a record to clear.
    void EnableButtons();
    // Never narrower than what a row usually holds, so an empty list or a
    // short filter result does not shrink the columns to their headers.
    void FitColumns();

    HistoryView view_;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* copied_ = nullptr;
    QTimer* copiedTimer_ = nullptr;
};

}  // namespace tamlo
