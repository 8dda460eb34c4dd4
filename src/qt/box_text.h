#pragma once

// The content text of an edit box as the program sees it: code page 936.

#include <QString>

#include "text/text.h"

class QLineEdit;

namespace tamlo {

// Characters that code page 936 lacks come out as its default character '?'.
Text QStringToGbk(const QString& text);
QString GbkToQString(const Text& text);

// An editable (source) box gives its address as AddressFromUtf8 does: a
// character code page 936 lacks comes out as its percent-encoded UTF-8. A
// read-only (result) box gives its text as QStringToGbk does.
Text GetBoxText(const QLineEdit& box);
// Replaces the whole content; a read-only box accepts it like any other.
void SetBoxText(QLineEdit& box, const Text& text);

}  // namespace tamlo
