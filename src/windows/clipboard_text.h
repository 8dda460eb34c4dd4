#pragma once

// Text onto the clipboard.

#include <windows.h>

#include <string>

namespace tamlo {

// Puts the whole of `text` on the clipboard as Unicode text, in place of
// what was there. False when any step fails: then the clipboard is left as
// it was, or empty, and no memory is left behind.
bool CopyToClipboard(HWND owner, const std::wstring& text);

}  // namespace tamlo
