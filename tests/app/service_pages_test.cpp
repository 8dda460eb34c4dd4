// The services as both windows list and change them: the built-in pages
// first, the added ones after them in name order, each recording into the
// history under its own name; the services dialog's adding and removing;
// and the questions a definition leaves to the user as the dialog asks them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/program_state.h"
#include "app/service_questions.h"
#include "app/services_view.h"
#include "services/definition_reader.h"
#include "services_stand_in.h"
#include "temp_folder.h"
#include "text/code_page.h"
#include "text/user_texts.h"
#include "web/http_settings.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

std::string Kutt(const std::string& name, int port)
{
    return R"({"Version":"16.0.0","Name":")" + name +
           R"(","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:)" + std::to_string(port) +
           R"(/api/v2/links","Headers":{"X-API-KEY":"test-key"},"Body":"JSON",
               "Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})";
}

// Each test gets a fresh local server and two temporary folders, one for the history database and
// one for service definitions.
class ServicePagesTest : public ::testing::Test {
protected:
    // Every test needs the local server; the ASSERT in SetUp stops the test before its body when
    // the server did not start.
    void SetUp() override { ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start (python3)"; }
    // Exchange settings are reset after each test, so whatever a test's exchanges changed does not
    // reach the next.
    void TearDown() override { http::ResetExchangeSettings(); }

    void Write(const fs::path& file, const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    testing::ServicesStandIn standIn_;
    testing::TempFolder history_;
    testing::TempFolder services_;
};

TEST_F(ServicePagesTest, BuiltInPagesFirstThenAddedOnesByNameEachRecordingUnderItsName)
{
    // The files are written out of name order, z before a, yet the pages come out Alpha then zeta.
    // bad.sxcu, holding only an old Version, yields no page and appears only in the problems
    // message.
    Write(services_.Path() / "z.sxcu", Kutt("zeta", standIn_.Port()));
    Write(services_.Path() / "a.sxcu", Kutt("Alpha", standIn_.Port()));
    Write(services_.Path() / "bad.sxcu", "{\"Version\":\"12.0\"}");
    ProgramState state(history_.Path() / "history.sqlite", services_.Path());

    const std::vector<ServicePage> pages = state.ServicePages();
    std::vector<std::string> tabs;
    tabs.reserve(pages.size());
    for (const ServicePage& page : pages) {
        tabs.push_back(page.tabText + (page.added ? "+" : ""));
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Tamlo短网址", "百度短网址", "百路短网址", "Alpha+", "zeta+"}));
    const std::optional<std::string> problems = state.Services().ProblemsMessage();
    ASSERT_TRUE(problems);
    EXPECT_EQ(problems->rfind(Utf8Text(UserText::ServicesNotLoaded), 0), 0U) << *problems;
    EXPECT_NE(problems->find("bad.sxcu"), std::string::npos) << *problems;

    std::vector<std::string> told;
    // Index 4 is zeta, the last page. The routine is made with an empty first argument and a
    // callback that collects what it tells the user; one empty text is expected.
    const ServiceRoutine zeta = pages.at(4).routine({}, [&told](const std::string& text) { told.push_back(text); });
    const Text shortened = zeta(Text("http://e.com/a"));
    // The local server answers /s/ followed by the percent-encoded long address. The routine's
    // Text is converted with GbkToUtf8 before comparing.
    EXPECT_EQ(GbkToUtf8(shortened),
              "http://127.0.0.1:" + std::to_string(standIn_.Port()) + "/s/http%3A%2F%2Fe.com%2Fa");
    EXPECT_EQ(told, std::vector<std::string>{""});

    // The exchange is recorded under the definition's name "zeta", not under the file name z.sxcu.
    const HistoryListing history = state.History().List();
    ASSERT_EQ(history.entries.size(), 1U) << DescribeHistoryProblem(history.problem.value_or(HistoryProblem{}));
    EXPECT_EQ(history.entries[0].service, "zeta");
    EXPECT_EQ(history.entries[0].shortUrl, GbkToUtf8(shortened));
}

TEST_F(ServicePagesTest, TheDialogAddsWithTheCommandLinesCheckAndRemoves)
{
    // The view's folder is a subfolder not yet made. After Add, the row's file lies in that
    // folder, not beside the source file in history_.
    ServicesView view(services_.Path() / "services", {});
    const fs::path file = history_.Path() / "mine.sxcu";
    Write(file, Kutt("我的服务", standIn_.Port()));

    EXPECT_EQ(view.Add(file), std::nullopt);
    const std::vector<ServicesView::Row> rows = view.Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].name, "我的服务");
    EXPECT_EQ(rows[0].host, "127.0.0.1");
    EXPECT_EQ(fs::path(rows[0].file).parent_path(), services_.Path() / "services");
    EXPECT_EQ(view.AddedPages().size(), 1U);

    // Taken: the dialog does not replace; nor does it take a built-in name.
    EXPECT_NE(view.Add(file), std::nullopt);
    // A definition named Baidu is refused as well, as the comment above says of built-in names.
    Write(file, Kutt("Baidu", standIn_.Port()));
    EXPECT_NE(view.Add(file), std::nullopt);
    Write(file, "not json");
    // For a file that is not JSON, the refusal names the file.
    const std::optional<std::string> refused = view.Add(file);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("mine.sxcu"), std::string::npos) << *refused;

    EXPECT_EQ(ServicesView::RemoveQuestion("我的服务"), "确定要删除服务“我的服务”吗？");
    // Remove succeeds once; removing the same name again is refused, since nothing by that name is
    // left.
    EXPECT_EQ(view.Remove("我的服务"), std::nullopt);
    EXPECT_TRUE(view.Rows().empty());
    EXPECT_NE(view.Remove("我的服务"), std::nullopt);

    // Without a folder, Add gives the no-folder text and there are no added pages.
    ServicesView nowhere(std::nullopt, {});
    EXPECT_FALSE(nowhere.HasFolder());
    EXPECT_EQ(nowhere.Add(file), std::string(Utf8Text(UserText::ServicesNoFolder)));
    EXPECT_TRUE(nowhere.AddedPages().empty());
}

TEST(ServiceQuestionsTest, PromptsAreTypedWithTheirDefaultSelectionsChosen)
{
    const std::vector<Placeholder> questions = {
        {PlaceholderKind::Prompt, {"API key", "abc"}},
        {PlaceholderKind::Prompt, {}},
        {PlaceholderKind::Select, {"is.gd", "v.gd"}},
    };
    // One field per placeholder, in order. A prompt uses its first value plus "：" as the label and
    // its second as the initial text; an empty prompt gets the generic label. A Select offers its
    // values and starts on the first.
    const std::vector<QuestionField> fields = QuestionFields(questions);
    ASSERT_EQ(fields.size(), 3U);
    EXPECT_EQ(fields[0].label, "API key：");
    EXPECT_EQ(fields[0].initial, "abc");
    EXPECT_TRUE(fields[0].choices.empty());
    EXPECT_EQ(fields[1].label, "请输入：");
    EXPECT_EQ(fields[1].initial, "");
    EXPECT_EQ(fields[2].label, "请选择：");
    EXPECT_EQ(fields[2].choices, (std::vector<std::string>{"is.gd", "v.gd"}));
    EXPECT_EQ(fields[2].initial, "is.gd");

    // AnswersOf pairs each placeholder with the text at the same index.
    const Answers answers = AnswersOf(questions, {"typed", "", "v.gd"});
    ASSERT_EQ(answers.size(), 3U);
    EXPECT_EQ(answers[0], (std::pair<Placeholder, std::string>{questions[0], "typed"}));
    EXPECT_EQ(answers[2].second, "v.gd");
}

}  // namespace
}  // namespace tamlo
