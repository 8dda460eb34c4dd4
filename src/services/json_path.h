#pragma once

// The path of a {json:…} placeholder: members and array places from the
// reply's top, as `a.b`, `a[0].b`, `$.a`, `['a b']` or `$["a"][2]`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamlo {

// A member's name (UTF-8) or a place in an array (from 0).
using JsonPathStep = std::variant<std::string, std::size_t>;

// Empty when the text is no path: nothing to follow, an empty member name,
// an unclosed bracket or quote, a place that is no whole number.
std::optional<std::vector<JsonPathStep>> ReadJsonPath(std::string_view text);

}  // namespace tamlo
