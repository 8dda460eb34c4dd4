#pragma once

// A modal message box without owner window: every window of the program is
// disabled while it is shown (task-modal).

#include <optional>

#include "text/text.h"

namespace tamlo {

// flags: MessageBox's type bits (buttons in the low four, the icon in the
// next four). MB_TASKMODAL is added unless MB_SYSTEMMODAL is asked for.
// Returns the button that closed the box (IDOK, IDCANCEL, ...).
int ShowMessage(const Text& text, int flags, const std::optional<Text>& caption = std::nullopt);

}  // namespace tamlo
