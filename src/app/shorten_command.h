#pragma once

// The one flow behind the three buttons: read the page's source box, refuse
// an empty one, hand the text unchanged to the page's service routine and
// show what comes back in the page's result box.

#include <functional>

#include <QPointer>

#include "text/text.h"

class QLineEdit;
class QPushButton;

namespace tamlo {

// Takes the long address, returns the text to show; never fails.
using ServiceRoutine = std::function<Text(const Text& longUrl)>;

struct ShortenPage {
    // Guarded pointers: a command that outlives its window drops its result.
    QPointer<QLineEdit> sourceBox;
    QPointer<QLineEdit> resultBox;
    QPointer<QPushButton> button;
    ServiceRoutine serviceRoutine;
};

// "原网址不能为空!" in code page 936.
inline constexpr const char* EmptySourceMessage = "\xD4\xAD\xCD\xF8\xD6\xB7\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5!";

// Takes the page by value: a nested command may run while this one waits for
// its reply, and nothing it holds may change underneath it.
void ShortenCommand(ShortenPage page);

}  // namespace tamlo
