#pragma once

// The option list of --help as a table: names on the left, descriptions in
// one column shared by every option, counted in terminal columns so that
// Chinese text lines up. Free of any toolkit.

#include <string>
#include <vector>

namespace tamlo {

struct OptionHelp {
    std::string names;                     // "-s, --service 服务" or "    --tsv": as shown, UTF-8
    std::vector<std::string> description;  // its lines, broken by hand
};

// Gap between the widest names and the description column.
inline constexpr std::size_t OptionTableGap = 2;

// Each line starts with two spaces; every description line starts at the
// same column, OptionTableGap columns right of the widest names. Ends with
// a line break.
std::string OptionTable(const std::vector<OptionHelp>& options);

}  // namespace tamlo
