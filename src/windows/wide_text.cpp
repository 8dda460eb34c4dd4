#include "windows/wide_text.h"

#include <windows.h>

#include "text/code_page.h"

namespace tamlo {

// Through UTF-8 with the text layer's own table: the same conversion on
// every system, never the ANSI code page's.
std::wstring GbkToWide(const Text& gbk) { return Utf8ToWide(ConvertCodePage(gbk, GbkCodePage, Utf8CodePage).View()); }

Text WideToGbk(std::wstring_view wide) { return Utf8ToGbk(Text(WideToUtf8(wide))); }

std::wstring ToWide(UserText text) { return Utf8ToWide(Utf8Text(text)); }

}  // namespace tamlo
