/*
 * Builds the --help option table in two passes: the first finds the widest names in terminal
 * columns, the second pads each option's first description line out to one shared column.
 */
#include "cli/option_table.h"

#include <algorithm>

#include "cli/display_width.h"

namespace tamlo {

namespace {

constexpr std::size_t Indent = 2;

}  // namespace

std::string OptionTable(const std::vector<OptionHelp>& options)
{
    std::size_t widest = 0;
    for (const OptionHelp& option : options) {
        widest = std::max(widest, DisplayWidth(option.names));
    }
    const std::size_t column = Indent + widest + OptionTableGap;
    std::string table;
    for (const OptionHelp& option : options) {
        std::string left = std::string(Indent, ' ') + option.names;
        for (const std::string& line : option.description) {
            table += left;
            // After the first line, left is empty, so each further line gets the whole column as
            // spaces. For example, if the widest names are 10 columns wide, the column is 2 + 10 +
            // 2 = 14, and names 10 wide are padded by 14 - 12 = 2.
            table.append(column - DisplayWidth(left), ' ');
            table += line;
            table += '\n';
            left.clear();
        }
        // An option with no description still prints its names on a line of their own.
        if (option.description.empty()) {
            table += left + '\n';
        }
    }
    return table;
}

}  // namespace tamlo
