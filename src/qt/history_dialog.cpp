/*
 * Dialog over the history view_. Typing in the filter reloads the rows through view_ and rebuilds
 * the list. Copy puts the selected short link on the clipboard and shows a note that a timer
 * hides. Clear asks first, then clears through view_ with the current filter. view_ decides which
 * rows there are, whether the buttons are enabled and which problem text to show.
 */
#include "qt/history_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qt/user_text.h"

namespace tamlo {

namespace {

// These are in the order of setHeaderLabels. They index both the tree columns and
// TypicalColumnTexts.
enum Column { TimeColumn, ServiceColumn, ShortColumn, LongColumn };

}  // namespace

HistoryDialog::HistoryDialog(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem,
                             QWidget* parent)
    : QDialog(parent), view_(store, recordingProblem)
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(ToQString(UserText::HistoryTitle));
    // Closing the dialog deletes it, so a pointer kept by the caller must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 320);

    auto* layout = new QVBoxLayout(this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("historyFilter"));
    filter_->setPlaceholderText(ToQString(UserText::HistoryFilterHint));
    filter_->setClearButtonEnabled(true);
    layout->addWidget(filter_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("historyProblem"));
    problem_->setWordWrap(true);
    // The problem text is shown as plain text, never read as markup. The label stays hidden until
    // ShowProblem is given a non-empty text.
    problem_->setTextFormat(Qt::PlainText);
    QPalette red = problem_->palette();
    red.setColor(QPalette::WindowText, QColor(200, 0, 0));
    problem_->setPalette(red);
    problem_->hide();
    layout->addWidget(problem_);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setHeaderLabels({ToQString(UserText::HistoryTimeColumn), ToQString(UserText::HistoryServiceColumn),
                            ToQString(UserText::HistoryShortColumn), ToQString(UserText::HistorySourceColumn)});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_);

    auto* bottom = new QHBoxLayout;
    copied_ = new QLabel(ToQString(UserText::HistoryCopied), this);
    copied_->setObjectName(QStringLiteral("historyCopied"));
    copied_->hide();
    bottom->addWidget(copied_);
    // Single shot: each copy restarts the timer, so the note stays for CopiedNoteMs after the
    // latest copy.
    copiedTimer_ = new QTimer(this);
    copiedTimer_->setSingleShot(true);
    copiedTimer_->setInterval(CopiedNoteMs);
    auto* buttons = new QDialogButtonBox(this);
    copy_ = buttons->addButton(ToQString(UserText::HistoryCopy), QDialogButtonBox::ActionRole);
    copy_->setObjectName(QStringLiteral("historyCopy"));
    clear_ = buttons->addButton(ToQString(UserText::HistoryClear), QDialogButtonBox::DestructiveRole);
    clear_->setObjectName(QStringLiteral("historyClear"));
    // Enter copies; clearing is never what a stray Enter does.
    clear_->setAutoDefault(false);
    copy_->setDefault(true);
    // The rejected signal is connected to reject, so this closes the dialog, and that deletes it.
    QPushButton* close = buttons->addButton(ToQString(UserText::Close), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("historyClose"));
    bottom->addWidget(buttons, 1);
    layout->addLayout(bottom);

    // Every change to the filter text reloads from view_ and rebuilds the whole list.
    connect(filter_, &QLineEdit::textChanged, this, &HistoryDialog::Reload);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The note refers to the row that was copied, so it goes once the selection moves.
        copied_->hide();
        EnableButtons();
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &HistoryDialog::CopySelected);
    connect(copy_, &QPushButton::clicked, this, &HistoryDialog::CopySelected);
    connect(clear_, &QPushButton::clicked, this, &HistoryDialog::ClearAfterConfirmation);
    connect(copiedTimer_, &QTimer::timeout, copied_, &QWidget::hide);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The first fill uses the filter as it stands, which is empty.
    Reload();
}

void HistoryDialog::Reload()
{
    const QByteArray filter = filter_->text().toUtf8();
    view_.Reload(std::string_view(filter.constData(), static_cast<std::size_t>(filter.size())));
    ShowRows();
}

void HistoryDialog::ShowRows()
{
    // This deletes the old items, so the rows and their selection are rebuilt from scratch.
    list_->clear();
    for (const HistoryRow& row : view_.Rows()) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(TimeColumn, FromUtf8(row.time));
        item->setText(ServiceColumn, FromUtf8(row.service));
        item->setText(ShortColumn, FromUtf8(row.shortUrl));
        item->setText(LongColumn, FromUtf8(row.longUrl));
        // The tooltip holds the full long link, which the last column may cut off.
        item->setToolTip(LongColumn, FromUtf8(row.longUrl));
    }
    FitColumns();
    // Selecting the first row lets Enter copy without a click. With no rows nothing is selected,
    // and EnableButtons passes false for the selection.
    if (list_->topLevelItemCount() > 0) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    EnableButtons();
    // This runs after every rebuild, so a problem that view_ no longer reports is hidden again.
    ShowProblem(FromUtf8(view_.ProblemText()));
}

void HistoryDialog::CopySelected()
{
    // Single selection means at most one item, so only the front one is used.
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) {
        QApplication::clipboard()->setText(selected.front()->text(ShortColumn));
        copied_->show();
        copiedTimer_->start();
    }
}

void HistoryDialog::ClearAfterConfirmation()
{
    // No is the default, so Enter on the question does not clear anything.
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, ToQString(UserText::HistoryClear), ToQString(UserText::HistoryClearQuestion),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    const QByteArray filter = filter_->text().toUtf8();
    // Clear gets the current filter. view_ decides from it what to remove, and the list is then
    // rebuilt from view_.
    view_.Clear(std::string_view(filter.constData(), static_cast<std::size_t>(filter.size())));
    ShowRows();
}

void HistoryDialog::EnableButtons()
{
    copy_->setEnabled(view_.CanCopy(!list_->selectedItems().isEmpty()));
    clear_->setEnabled(view_.CanClear());
}

void HistoryDialog::FitColumns()
{
    const QFontMetrics metrics = list_->fontMetrics();
    // at() throws when there are fewer typical lists than columns.
    const std::vector<std::vector<std::string>> typical = TypicalColumnTexts();
    // Room for the cell's margins, as resizeColumnToContents leaves.
    const int margins = 2 * metrics.horizontalAdvance(QLatin1Char('M'));
    // LongColumn is left out: it is the stretched last section and fills the remaining width.
    for (int column = TimeColumn; column < LongColumn; ++column) {
        list_->resizeColumnToContents(column);
        int least = 0;
        for (const std::string& text : typical.at(static_cast<std::size_t>(column))) {
            least = std::max(least, metrics.horizontalAdvance(FromUtf8(text)) + margins);
        }
        // A column is as wide as its contents or its widest typical text plus margins, whichever
        // is wider. For example, contents of 80 and a typical width of 120 give 120, so a short or
        // empty list still leaves room.
        list_->setColumnWidth(column, std::max(list_->columnWidth(column), least));
    }
}

void HistoryDialog::ShowProblem(const QString& text)
{
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

}  // namespace tamlo
