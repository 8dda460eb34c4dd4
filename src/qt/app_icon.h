#pragma once

#include <QIcon>

namespace tamlo {

// The program's own icon, drawn at the sizes a window needs.
QIcon AppIcon();

}  // namespace tamlo
