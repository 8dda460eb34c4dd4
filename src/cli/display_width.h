#pragma once

// How many terminal columns a UTF-8 text takes: East Asian wide and
// full-width characters (汉字, "：", "（") take two, the rest one. Enough for
// the program's own texts, which hold no combining marks or control
// characters. Free of any toolkit.

#include <cstddef>
#include <string_view>

namespace tamlo {

// A byte that begins no well-formed character counts as one column.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace tamlo
