#include "qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tamlo {

namespace {

// A blue tile with a white chain link: a short link.
QPixmap DrawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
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
    return pixmap;
}

}  // namespace

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        icon.addPixmap(DrawIcon(size));
    }
    return icon;
}

}  // namespace tamlo
