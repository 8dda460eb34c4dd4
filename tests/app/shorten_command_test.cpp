// The command's flow over a page of plain values: what it reads, what it
// hands the routine, what it writes and when it speaks, with no window.
#include "app/shorten_command.h"
#include "text/user_texts.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// A page whose boxes and message are recorded in plain fields.
struct RecordedPage {
    std::optional<Text> source;  // nothing: the box is gone
    std::optional<Text> result;  // what was last written
    std::vector<std::string> messages;
    std::vector<int> messageFlags;
    std::vector<Text> routineCalls;
    Text routineAnswer{"http://s.cn/1"};

    ShortenPage Page()
    {
        return ShortenPage{
            [this] { return source; },
            [this](const Text& text) { result = text; },
            [this](const Text& text, int flags) {
                messages.push_back(text.Str());
                messageFlags.push_back(flags);
            },
            [this](const Text& longUrl) {
                routineCalls.push_back(longUrl);
                return routineAnswer;
            },
        };
    }
};

TEST(ShortenCommandTest, EmptySourceShowsTheMessageAndTouchesNothingElse)
{
    RecordedPage recorded;
    recorded.source = Text();
    recorded.result = Text("earlier");
    ShortenCommand(recorded.Page());
    EXPECT_EQ(recorded.messages, std::vector<std::string>{GbkText(UserText::EmptySource).Str()});
    EXPECT_EQ(recorded.messageFlags, std::vector<int>{16});
    EXPECT_TRUE(recorded.routineCalls.empty());
    EXPECT_EQ(recorded.result, Text("earlier"));
}

TEST(ShortenCommandTest, SourceGoesToTheRoutineUnchangedAndItsAnswerIntoTheResultBox)
{
    struct Case {
        const char* name;
        const char* source;
    };
    const Case cases[] = {
        {"blank only", " "},
        {"blanks kept", "  http://a.cn/x y  "},
        {"no scheme", "a.cn"},
        {"code page 936 bytes", "http://a.cn/\xD6\xD0\xCE\xC4?q=%&#+"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        RecordedPage recorded;
        recorded.source = Text(testCase.source);
        recorded.routineAnswer = Text(std::string("short for ") + testCase.source);
        ShortenCommand(recorded.Page());
        ASSERT_EQ(recorded.routineCalls.size(), 1u);
        EXPECT_EQ(recorded.routineCalls.front(), Text(testCase.source));
        EXPECT_EQ(recorded.result, recorded.routineAnswer);
        EXPECT_TRUE(recorded.messages.empty());
    }
}

TEST(ShortenCommandTest, SourceBoxGoneEndsTheCommandSilently)
{
    RecordedPage recorded;
    recorded.source = std::nullopt;
    ShortenCommand(recorded.Page());
    EXPECT_TRUE(recorded.routineCalls.empty());
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_FALSE(recorded.result.has_value());
}

// A command started inside the running one's routine writes first; the outer
// one then writes its own result, which is what stays.
TEST(ShortenCommandTest, NestedCommandOnTheSamePageIsOverwrittenByTheOuterOne)
{
    RecordedPage recorded;
    recorded.source = Text("http://a.cn/");
    std::vector<Text> written;
    ShortenPage inner = recorded.Page();
    inner.serviceRoutine = [](const Text&) { return Text("inner"); };
    inner.writeResult = [&written](const Text& text) { written.push_back(text); };
    ShortenPage outer = inner;
    outer.serviceRoutine = [&inner](const Text&) {
        ShortenCommand(inner);
        return Text("outer");
    };
    ShortenCommand(outer);
    EXPECT_EQ(written, (std::vector<Text>{Text("inner"), Text("outer")}));
}

}  // namespace
}  // namespace tamlo
