#pragma once

// A modal message box without owner window: every window of the program is
// blocked while it is shown.

#include <optional>

#include "text/text.h"

namespace tamlo {

// Which button closed the box, numbered as the platform's message boxes do.
enum class MessageResult {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

// flags: buttons in the low four bits (0 OK, 1 OK/Cancel, 2 Abort/Retry/
// Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), the icon in the next
// four (0x10 critical, 0x20 question, 0x30 warning, 0x40 information).
MessageResult ShowMessage(const Text& text, int flags, const std::optional<Text>& caption = std::nullopt);

}  // namespace tamlo
