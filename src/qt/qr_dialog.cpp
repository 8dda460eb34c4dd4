#include "app/qr_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qr_code.h"

namespace tamlo {

namespace {

// Whole pixels per module, so that the code is crisp: about 240 pixels wide
// for a short address, never less than 3 pixels per module.
constexpr int TargetSide = 240;
constexpr int MinimumPixelsPerModule = 3;

int PixelsPerModule(const QString& address)
{
    const std::optional<QImage> unit = QrCodeImage(address, 1);
    if (!unit) {
        return MinimumPixelsPerModule;
    }
    return std::max(MinimumPixelsPerModule, TargetSide / unit->width());
}

}  // namespace

QrDialog::QrDialog(const QString& address, QWidget* parent)
    : QDialog(parent), address_(address), image_(QrCodeImage(address, PixelsPerModule(address)))
{
    setObjectName(QStringLiteral("QrDialog"));
    setWindowTitle(QString::fromUtf8("二维码"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("qrPicture"));
    picture->setAlignment(Qt::AlignCenter);
    if (image_) {
        const QPixmap pixmap = QPixmap::fromImage(*image_);
        picture->setPixmap(pixmap);
        picture->setFixedSize(pixmap.size());
    } else {
        picture->setText(QString::fromUtf8("网址太长，无法生成二维码"));
    }
    layout->addWidget(picture, 0, Qt::AlignHCenter);

    auto* text = new QLabel(address_, this);
    text->setObjectName(QStringLiteral("qrAddress"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QString::fromUtf8("保存…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("qrSave"));
    save->setEnabled(image_.has_value());
    QPushButton* close = buttons->addButton(QString::fromUtf8("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("qrClose"));
    connect(save, &QPushButton::clicked, this, &QrDialog::AskAndSave);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool QrDialog::SaveTo(const QString& path) const
{
    return image_.has_value() && image_->save(path, "PNG");
}

void QrDialog::AskAndSave()
{
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("保存二维码"),
                                                      QString::fromUtf8("二维码.png"),
                                                      QString::fromUtf8("PNG 图片 (*.png)"));
    if (path.isEmpty()) {
        return;
    }
    if (!SaveTo(path)) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8("无法保存文件：") + path);
    }
}

}  // namespace tamlo
