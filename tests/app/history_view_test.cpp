// What either history dialog shows, without a window: the rows for a filter,
// the buttons' states and the problem line.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/history_view.h"
#include "temp_folder.h"

namespace tamlo {
namespace {

// Each test gets its own temporary folder and a HistoryStore on a database file inside it. folder
// is declared before store, so it is built first and File() can name a path in it when store is
// constructed.
class HistoryViewTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return folder.Path() / "history.sqlite"; }

    testing::TempFolder folder;
    HistoryStore store{File()};
};

// Collects each row's short address in the order Rows() gives them, so one comparison checks both
// which rows a filter kept and their order.
std::vector<std::string> ShortUrls(const HistoryView& view)
{
    std::vector<std::string> urls;
    for (const HistoryRow& row : view.Rows()) {
        urls.push_back(row.shortUrl);
    }
    return urls;
}

TEST_F(HistoryViewTest, RowsNameTheServiceAsItsTabAndClearingWantsARecord)
{
    // Before any record there are no rows, and Clear and Copy are both disabled; std::nullopt
    // hands in no problem from a recording.
    HistoryView view(store, std::nullopt);
    view.Reload("");
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_FALSE(view.CanClear());
    EXPECT_FALSE(view.CanCopy(true));

    ASSERT_EQ(store.Record({1000, "baidu", "http://例子.cn/a", "http://dwz.cn/a"}), std::nullopt);
    ASSERT_EQ(store.Record({2000, "later-service", "http://e.com/b", "http://x.cn/b"}), std::nullopt);
    view.Reload("");
    ASSERT_EQ(view.Rows().size(), 2U);
    // Rows come newest first: time 2000 comes before time 1000. The unknown key is shown as it is
    // stored, while the known key "baidu" is shown as its tab name.
    EXPECT_EQ(view.Rows()[0].service, "later-service");  // a key of a later version, as it is
    EXPECT_EQ(view.Rows()[1].service, "百度短网址");
    EXPECT_EQ(view.Rows()[1].longUrl, "http://例子.cn/a");
    // Only the length of the formatted time is compared, 19 characters, not its text.
    EXPECT_EQ(view.Rows()[1].time.size(), std::string("2000-12-28 20:28:28").size());
    EXPECT_TRUE(view.CanCopy(true));
    EXPECT_FALSE(view.CanCopy(false));

    // A filter that hides every row still leaves records to clear.
    view.Reload("nothing like it");
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_TRUE(view.CanClear());
    view.Reload("例子");
    EXPECT_EQ(ShortUrls(view), std::vector<std::string>{"http://dwz.cn/a"});

    view.Clear("例子");
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_FALSE(view.CanClear());
    EXPECT_EQ(view.ProblemText(), "");
}

TEST_F(HistoryViewTest, ProblemLineSaysWhatIsWrongWithTheFileBeforeTheLatestRecording)
{
    // A problem handed in from the latest recording gives the problem line its own prefix, and
    // that line stays after a Reload that reads the file without trouble.
    const HistoryProblem recording{HistoryProblemKind::ReadOnly, File(), {}};
    HistoryView view(store, recording);
    EXPECT_EQ(view.ProblemText().rfind("最近一次结果未记入历史：", 0), 0U) << view.ProblemText();
    view.Reload("");
    EXPECT_EQ(view.ProblemText().rfind("最近一次结果未记入历史：", 0), 0U) << view.ProblemText();

    // 4096 'x' bytes replace the database. From then on, Reload and Clear both show the other
    // prefix instead of the recording's.
    std::ofstream(File(), std::ios::binary) << std::string(4096, 'x');
    view.Reload("");
    EXPECT_EQ(view.ProblemText().rfind("历史记录数据库已损坏：", 0), 0U) << view.ProblemText();
    view.Clear("");
    EXPECT_EQ(view.ProblemText().rfind("历史记录数据库已损坏：", 0), 0U) << view.ProblemText();
}

}  // namespace
}  // namespace tamlo
