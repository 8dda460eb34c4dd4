// The --help option table: names on the left, descriptions in one column
// counted in terminal columns.
#include "cli/option_table.h"

#include <gtest/gtest.h>

namespace tamlo {
namespace {

struct TableCase {
    const char* name;
    std::vector<OptionHelp> options;
    std::string expected;
};

TEST(OptionTableTest, DescriptionsShareOneColumnRightOfTheWidestNames)
{
    const TableCase cases[] = {
        {"ASCII only",
         {{"-a", {"x"}}, {"    --bb", {"y"}}},
         "  -a        x\n"
         "      --bb  y\n"},
        // "    --bb 文字" is 13 columns wide but 15 bytes long.
        {"wide names, lines that carry on",
         {{"-a", {"x"}}, {"    --bb 文字", {"一", "二"}}},
         "  -a             x\n"
         "      --bb 文字  一\n"
         "                 二\n"},
        {"wide description, narrow names",
         {{"-a, --all", {"全部：一二三"}}, {"-", {"-"}}},
         "  -a, --all  全部：一二三\n"
         "  -          -\n"},
        {"names without a description",
         {{"-q", {}}, {"-v", {"v"}}},
         "  -q\n"
         "  -v  v\n"},
        {"no options", {}, ""},
    };
    for (const TableCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(OptionTable(testCase.options), testCase.expected);
    }
}

}  // namespace
}  // namespace tamlo
