// What a history problem says to the user: one line, naming the file.
#include "history/history_problem.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

TEST(HistoryProblemTest, DescriptionIsOneLineWithFileAndDetail)
{
    // Both the newline and the carriage return in the detail become spaces, which is why a space
    // stands before the closing parenthesis in the expected line.
    const HistoryProblem problem{HistoryProblemKind::Corrupt, "/d/history.sqlite", "file is not\na database\r"};
    EXPECT_EQ(DescribeHistoryProblem(problem), "历史记录数据库已损坏：/d/history.sqlite（file is not a database ）");
}

TEST(HistoryProblemTest, EveryKindSaysSomethingOfItsOwn)
{
    const HistoryProblemKind kinds[] = {
        HistoryProblemKind::Locked,     HistoryProblemKind::Corrupt, HistoryProblemKind::ReadOnly,
        HistoryProblemKind::DiskFull,   HistoryProblemKind::TooNew,  HistoryProblemKind::NoLocation,
        HistoryProblemKind::CannotOpen, HistoryProblemKind::Other,
    };
    std::set<std::string> seen;
    // Even with an empty file and detail, each kind's text must be non-empty and differ from all
    // the others. insert's second member is false on a repeat.
    for (HistoryProblemKind kind : kinds) {
        const std::string line = DescribeHistoryProblem({kind, {}, {}});
        EXPECT_FALSE(line.empty());
        EXPECT_TRUE(seen.insert(line).second) << line;
    }
}

}  // namespace
}  // namespace tamlo
