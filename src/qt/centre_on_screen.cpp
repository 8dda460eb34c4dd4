/*
 * Centres a window on its own screen, or on the primary screen if it has none. It does nothing
 * when there is no screen at all.
 */
#include "qt/centre_on_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tamlo {

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // This is the whole screen, not its available area. For example, a width of 1920 and an outer
    // width of 562 give a left of 679.
    const QRect area = screen->geometry();
    const QSize outer = window.frameGeometry().size();
    // move() places the frame's top-left corner.
    window.move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

}  // namespace tamlo
