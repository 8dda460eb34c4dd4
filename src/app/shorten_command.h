#pragma once

// The one flow behind every page's button: read the page's source box, refuse
// an empty one, hand the text unchanged to the page's service routine and
// show what comes back in the page's result box. The boxes and the message
// are the front end's: the flow reaches them only through ShortenPage.

#include <functional>
#include <optional>

#include "text/text.h"

namespace tamlo {

// Takes the long address, returns the text to show; never fails.
using ServiceRoutine = std::function<Text(const Text& longUrl)>;

struct ShortenPage {
    // The source box's content; nothing once the box is gone.
    std::function<std::optional<Text>()> readSource;
    // Replaces the result box's content; does nothing once the box is gone,
    // since a command may outlive its window.
    std::function<void(const Text& result)> writeResult;
    // A modal message box without owner (flags as ShowMessage takes them).
    std::function<void(const Text& text, int flags)> showMessage;
    ServiceRoutine serviceRoutine;
};

// The flags of the box that says the source is empty (UserText::EmptySource):
// one OK button and the error icon.
inline constexpr int EmptySourceMessageFlags = 16;

// Takes the page by value: a nested command may run while this one waits for
// its reply, and nothing it holds may change underneath it.
void ShortenCommand(ShortenPage page);

}  // namespace tamlo
