#include "app/shorten_command.h"

#include "text/user_texts.h"

namespace tamlo {

// By value on purpose (see the header): a nested command may change the window's pages.
void ShortenCommand(ShortenPage page)  // NOLINT(performance-unnecessary-value-param)
{
    if (!page.readSource || !page.writeResult || !page.showMessage || !page.serviceRoutine) {
        return;
    }
    const std::optional<Text> longUrl = page.readSource();
    if (!longUrl) {
        return;
    }
    if (longUrl->IsEmpty()) {
        page.showMessage(GbkText(UserText::EmptySource), EmptySourceMessageFlags);
        return;
    }
    // The routine lets the window handle its events while it waits, so the
    // window may be gone by the time the result arrives: writeResult knows.
    page.writeResult(page.serviceRoutine(*longUrl));
}

}  // namespace tamlo
