#pragma once

#include <QIcon>
#include <QImage>

class QWidget;

namespace tamlo {

// The name under which the package installs the icon in the hicolor theme.
inline constexpr const char* AppIconThemeName = "tamlo_shorturl";

// The program's own icon: the installed theme's where there is one, so the
// window matches the launcher; otherwise the drawn one.
QIcon AppIcon();

// Gives the program's windows AppIcon() once `window` has first painted (set
// the drawn one until then): a lookup in the icon theme reads the themes'
// index files, milliseconds the first paint need not wait for.
void UseThemeIconAfterFirstPaint(QWidget& window);

// The icon as the program draws it, at the sizes a window needs.
QIcon DrawnAppIcon();

// One drawing at the given size; the packaged SVG draws the same picture.
QImage DrawAppIconImage(int size);

}  // namespace tamlo
