#pragma once

class QWidget;

namespace tamlo {

// left = (screen width - outer width) / 2, top likewise, integer division.
// The outer size is the frame's where the window manager has told it, the
// client area's before that.
void CentreOnScreen(QWidget& window);

}  // namespace tamlo
