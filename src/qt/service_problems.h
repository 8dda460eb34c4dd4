#pragma once

// The definition files that could not be read at start, said once in a
// message box as soon as the window is open, not before it: the user sees
// which window it is about.

#include <optional>
#include <string>

class QWidget;

namespace tamlo {

void SayServiceProblemsOnceOpen(QWidget& window, const std::optional<std::string>& message);

}  // namespace tamlo
