/*
 * Shows a short address as a QR picture with the address beneath, and saves the picture as a PNG
 * file. The picture is made once, in the constructor; "保存…" opens a file dialog whose accepted
 * name reaches SaveChosen, which writes through SaveTo and then remembers the folder for
 * QrSaveFolder. A success shows in a line under the address, a failure in a warning box.
 */
#include "qt/qr_dialog.h"

#include <algorithm>
#include <filesystem>

#include <QBuffer>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/qr_file_name.h"
#include "app/qr_picture.h"
#include "app/save_folder.h"
#include "qt/qr_image.h"
#include "qt/user_text.h"

namespace tamlo {

namespace {

// File names are UTF-8 here, as QFile::encodeName has them.
std::filesystem::path PathOf(const QString& text)
{
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

}  // namespace

QString QrSaveFolder()
{
    // ChooseSaveFolder picks among the last folder saved to, the pictures folder and home;
    // decodeName turns its bytes back, as PathOf encoded them.
    const std::filesystem::path folder = ChooseSaveFolder(
        PathOf(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)), PathOf(QDir::homePath()));
    return QFile::decodeName(QByteArray::fromStdString(folder.string()));
}

QrDialog::QrDialog(const QString& address, QWidget* parent)
    : QDialog(parent), address_(address), image_(QrCodeImage(address))
{
    setObjectName(QStringLiteral("QrDialog"));
    setWindowTitle(ToQString(UserText::QrTitle));
    // The main window creates it with new and only shows it, so closing is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("qrPicture"));
    picture->setAlignment(Qt::AlignCenter);
    // Without an image the label says the address is too long, and the save button below stays
    // disabled.
    if (image_) {
        const QPixmap pixmap = QPixmap::fromImage(*image_);
        picture->setPixmap(pixmap);
        picture->setFixedSize(pixmap.size());
    } else {
        picture->setText(ToQString(UserText::QrTooLong));
    }
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto* text = new QLabel(address_, this);
    text->setObjectName(QStringLiteral("qrAddress"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);

    saved_ = new QLabel(this);
    saved_->setObjectName(QStringLiteral("qrSaved"));
    saved_->setTextFormat(Qt::PlainText);
    saved_->setAlignment(Qt::AlignCenter);
    saved_->hide();
    layout->addWidget(saved_);
    // A usual path fits; a deep one is cut in the middle (the tooltip has it
    // whole) rather than stretch the dialog across the screen.
    savedWidth_ = 2 * std::max({QrTargetSide, picture->sizeHint().width(), text->sizeHint().width()});

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(ToQString(UserText::QrSave), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("qrSave"));
    save->setEnabled(image_.has_value());
    QPushButton* close = buttons->addButton(ToQString(UserText::Close), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("qrClose"));
    connect(save, &QPushButton::clicked, this, &QrDialog::OpenSaveDialog);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog keeps its contents' size, growing when the saved line first appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool QrDialog::SaveTo(const QString& path) const
{
    // Nothing to write without a picture.
    if (!image_) {
        return false;
    }
    // Encoded in memory first, so a failure to encode touches no file.
    QByteArray png;
    QBuffer encoded(&png);
    if (!encoded.open(QIODevice::WriteOnly) || !image_->save(&encoded, "PNG")) {
        return false;
    }
    // Written beside the target and renamed over it only when whole: a save
    // that fails partway (a full disk, a quota) leaves no half picture, and
    // an older file of that name stays as it was. Unbuffered, so that a short
    // write is seen here: a buffered one fails unseen in the final flush.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    // A short write is a failure: cancelWriting drops the temporary file, and commit is never
    // reached.
    if (file.write(png) != png.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QFileDialog* QrDialog::OpenSaveDialog()
{
    auto* dialog =
        new QFileDialog(this, ToQString(UserText::QrSaveTitle), QrSaveFolder(), ToQString(UserText::QrPngFiles));
    dialog->setObjectName(QStringLiteral("qrSaveDialog"));
    // open() rather than exec(): modal to this dialog without a nested loop, and freed when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(QString::fromStdString(QrFileName(address_.toStdString())));
    // Only an accepted dialog emits fileSelected, so cancelling writes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &QrDialog::SaveChosen);
    dialog->open();
    return dialog;
}

void QrDialog::SaveChosen(const QString& path)
{
    if (!SaveTo(path)) {
        // Hides an earlier success line, so it cannot be read as this save's result.
        saved_->hide();
        QMessageBox::warning(this, windowTitle(), ToQString(UserText::QrCannotSave) + QDir::toNativeSeparators(path));
        return;
    }
    // Remembered only after a success, so QrSaveFolder never proposes a folder where saving
    // failed.
    RememberSaveFolder(PathOf(QFileInfo(path).absolutePath()));
    const QString where = QDir::toNativeSeparators(path);
    const QString prefix = ToQString(UserText::QrSavedTo);
    const QFontMetrics metrics = saved_->fontMetrics();
    // With a saved width of 600 and a prefix 120 pixels wide, the path is cut to 480 pixels,
    // keeping the whole line within 600.
    saved_->setText(prefix +
                    metrics.elidedText(where, Qt::ElideMiddle, savedWidth_ - metrics.horizontalAdvance(prefix)));
    saved_->setToolTip(where);
    saved_->show();
}

}  // namespace tamlo
