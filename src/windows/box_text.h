#pragma once

// The content text of an edit control as the program sees it: code page 936.

#include <windows.h>

#include <string>

#include "text/text.h"

namespace tamlo {

// The whole window text, as UTF-16.
std::wstring WindowText(HWND window);

// An editable (source) box gives its address as AddressFromUtf8 does: a
// character code page 936 lacks comes out as its percent-encoded UTF-8. A
// read-only (result) box gives its text as WideToGbk does.
Text GetBoxText(HWND box);
// Replaces the whole content and shows its start; a read-only box accepts it
// like any other.
void SetBoxText(HWND box, const Text& text);

}  // namespace tamlo
