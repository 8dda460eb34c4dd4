#include "qt/app_icon.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace tamlo {

namespace {

// Watches a window for its first paint, then has the theme's icon looked up
// right after it, and goes.
class ThemeIconAfterPaint : public QObject {
public:
    explicit ThemeIconAfterPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QApplication::instance(), [] { QApplication::setWindowIcon(AppIcon()); });
            deleteLater();
        }
        return false;
    }
};

}  // namespace

// A blue tile with a white chain link: a short link. packaging/linux/tamlo_shorturl.svg
// is the same drawing; a test holds the two together.
QImage DrawAppIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1E, 0x6F, 0xD9));
    painter.drawRoundedRect(QRectF(0, 0, size, size), 3 * unit, 3 * unit);

    QPen link(Qt::white, 1.6 * unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(link);
    painter.setBrush(Qt::NoBrush);
    painter.translate(size / 2.0, size / 2.0);
    painter.rotate(-45);
    painter.drawRoundedRect(QRectF(-6.5 * unit, -2 * unit, 7 * unit, 4 * unit), 2 * unit, 2 * unit);
    painter.drawRoundedRect(QRectF(-0.5 * unit, -2 * unit, 7 * unit, 4 * unit), 2 * unit, 2 * unit);
    return image;
}

QIcon DrawnAppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addPixmap(QPixmap::fromImage(DrawAppIconImage(size)));
    }
    return icon;
}

QIcon AppIcon() { return QIcon::fromTheme(QString::fromLatin1(AppIconThemeName), DrawnAppIcon()); }

void UseThemeIconAfterFirstPaint(QWidget& window)
{
    new ThemeIconAfterPaint(window);  // owned by the window
}

}  // namespace tamlo
