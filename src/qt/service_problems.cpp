/*
 * Shows the start-up problem message, if there is one, once as a warning box after the event loop
 * starts, via a zero-delay timer tied to the window.
 */
#include "qt/service_problems.h"

#include <QTimer>
#include <QWidget>

#include "qt/show_message.h"
#include "text/code_page.h"

namespace tamlo {

void SayServiceProblemsOnceOpen(QWidget& window, const std::optional<std::string>& message)
{
    if (!message) {
        return;
    }
    // The warning icon, one OK button.
    constexpr int WarningFlags = 0x30;
    QTimer::singleShot(0, &window, [text = Utf8ToGbk(Text(*message))] { ShowMessage(text, WarningFlags); });
}

}  // namespace tamlo
