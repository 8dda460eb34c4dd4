#pragma once

// The window speaks UTF-16 (the W functions), the program code page 936: every
// text crosses between the two here, so a Chinese text shows right whatever
// the system's ANSI code page is.

#include <string>
#include <string_view>

#include "text/text.h"
#include "text/user_texts.h"
#include "text/utf16.h"

namespace tamlo {

std::wstring GbkToWide(const Text& gbk);
// Characters that code page 936 lacks come out as '?'.
Text WideToGbk(std::wstring_view wide);

// A catalogue text as the W functions take it.
std::wstring ToWide(UserText text);

}  // namespace tamlo
