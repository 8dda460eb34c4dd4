/*
 * Lists the added services and lets the user add or remove one through a ServicesView. The
 * constructor builds the list, the empty-list label and the buttons, wires them up and calls
 * Reload. Reload rebuilds every row from services_.Rows() and then fixes the Remove button's
 * state. Adding goes OpenAddDialog → fileSelected → AddFile; removing goes through a Yes/No
 * question first. After each change the list is reloaded before `changed_` runs, so the caller
 * sees the folder as it now is.
 */
#include "qt/services_dialog.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qt/user_text.h"

namespace tamlo {

namespace {

// Column indexes in the same order as the header labels set in the constructor.
enum Column { NameColumn, FileColumn, HostColumn };

}  // namespace

ServicesDialog::ServicesDialog(ServicesView& services, std::function<void()> changed, QWidget* parent)
    : QDialog(parent), services_(services), changed_(std::move(changed))
{
    setObjectName(QStringLiteral("ServicesDialog"));
    setWindowTitle(ToQString(UserText::ServicesTitle));
    // The dialog deletes itself when closed, so the caller must not keep using the pointer after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 260);

    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("servicesList"));
    list_->setHeaderLabels({ToQString(UserText::ServicesNameColumn), ToQString(UserText::ServicesFileColumn),
                            ToQString(UserText::ServicesHostColumn)});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    // Only the file column stretches; Reload sizes the name and host columns to their contents.
    list_->header()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    layout->addWidget(list_);

    none_ = new QLabel(ToQString(UserText::ServicesNone), this);
    none_->setObjectName(QStringLiteral("servicesNone"));
    none_->setWordWrap(true);
    layout->addWidget(none_);

    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(ToQString(UserText::ServicesAdd), QDialogButtonBox::ActionRole);
    add_->setObjectName(QStringLiteral("servicesAdd"));
    // Set once here: without a services folder, adding stays disabled for the dialog's whole life.
    add_->setEnabled(services_.HasFolder());
    remove_ = buttons->addButton(ToQString(UserText::ServicesRemove), QDialogButtonBox::DestructiveRole);
    remove_->setObjectName(QStringLiteral("servicesRemove"));
    // Keeps the destructive button from becoming the default that Enter would press.
    remove_->setAutoDefault(false);
    QPushButton* close = buttons->addButton(ToQString(UserText::Close), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("servicesClose"));
    layout->addWidget(buttons);

    // The selection decides whether Remove is enabled; EnableButtons is also called at the end of
    // every Reload.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &ServicesDialog::EnableButtons);
    connect(add_, &QPushButton::clicked, this, &ServicesDialog::OpenAddDialog);
    connect(remove_, &QPushButton::clicked, this, &ServicesDialog::RemoveSelectedAfterConfirmation);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    Reload();
}

void ServicesDialog::Reload()
{
    // clear() drops the selection along with the rows, hence the EnableButtons call at the end.
    list_->clear();
    for (const ServicesView::Row& row : services_.Rows()) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(NameColumn, FromUtf8(row.name));
        item->setText(FileColumn, FromUtf8(row.file));
        item->setToolTip(FileColumn, FromUtf8(row.file));
        item->setText(HostColumn, FromUtf8(row.host));
    }
    list_->resizeColumnToContents(NameColumn);
    list_->resizeColumnToContents(HostColumn);
    // The "no services" label shows only when no row was added.
    none_->setVisible(list_->topLevelItemCount() == 0);
    EnableButtons();
}

QFileDialog* ServicesDialog::OpenAddDialog()
{
    // open() shows the dialog modal to this one and returns at once; the chosen path arrives later
    // through fileSelected. The returned pointer is valid only while the file dialog is open,
    // since it deletes itself on close.
    auto* dialog = new QFileDialog(this, ToQString(UserText::ServicesAddTitle), QString(),
                                   ToQString(UserText::ServicesDefinitionFiles));
    dialog->setObjectName(QStringLiteral("servicesAddDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &ServicesDialog::AddFile);
    dialog->open();
    return dialog;
}

bool ServicesDialog::AddFile(const QString& path)
{
    // The Qt path goes through UTF-16 so that non-ASCII file names reach std::filesystem intact.
    const std::optional<std::string> problem = services_.Add(std::filesystem::path(path.toStdU16String()));
    if (problem) {
        QMessageBox::warning(this, ToQString(UserText::ServicesAddTitle), FromUtf8(*problem));
        // On refusal nothing changes: no reload and no `changed_` call.
        return false;
    }
    Reload();
    if (changed_) {
        changed_();
    }
    return true;
}

void ServicesDialog::RemoveSelectedAfterConfirmation()
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // The name is read back from the row's visible text, and that is the key passed to Remove.
    const std::string name = ToUtf8(selected.front()->text(NameColumn));
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, ToQString(UserText::ServicesRemove), FromUtf8(ServicesView::RemoveQuestion(name)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The question defaults to No, so Enter or closing the box keeps the service.
    if (answer != QMessageBox::Yes) {
        return;
    }
    // A failed removal is reported, but the list is still reloaded and `changed_` still runs, so
    // the view follows whatever the folder now holds.
    if (const std::optional<std::string> problem = services_.Remove(name)) {
        QMessageBox::warning(this, ToQString(UserText::ServicesRemove), FromUtf8(*problem));
    }
    Reload();
    if (changed_) {
        changed_();
    }
}

// Remove is usable only while a row is selected.
void ServicesDialog::EnableButtons() { remove_->setEnabled(!list_->selectedItems().isEmpty()); }

}  // namespace tamlo
