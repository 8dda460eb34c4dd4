#include "app/shorten_command.h"

#include <QLineEdit>

#include "app/box_text.h"
#include "app/show_message.h"

namespace tamlo {

// By value on purpose (see the header): a nested command may change the window's pages.
void ShortenCommand(ShortenPage page)  // NOLINT(performance-unnecessary-value-param)
{
    if (page.sourceBox.isNull() || !page.serviceRoutine) {
        return;
    }
    const Text longUrl = GetBoxText(*page.sourceBox);
    if (longUrl.IsEmpty()) {
        ShowMessage(Text(EmptySourceMessage), 16);
        return;
    }
    // The routine lets the window handle its events while it waits, so the
    // window may be gone by the time the result arrives.
    const Text result = page.serviceRoutine(longUrl);
    if (!page.resultBox.isNull()) {
        SetBoxText(*page.resultBox, result);
    }
}

}  // namespace tamlo
