#include <gtest/gtest.h>

#include "text_printer.h"

#include <chrono>
#include <ostream>
#include <string>

#include "json/document_limits.h"
#include "json/json_document.h"
#include "json/json_wellformed.h"
#include "support/lateness_watch.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const Text kException(GbkText(UserText::ScriptException));
// Room above the bound for the engine to notice it (the clock is asked every
// so many thousand instructions, slower under the sanitizers) and unwind.
// What a LatenessWatch saw in the same interval is added where it is used.
constexpr milliseconds kUnwindSlack{3000};

// Replies that would run code if pasted into the script unchecked. Each one,
// run without the gate, sets the global `ran` and then either makes a()
// answer "pwned" or never returns.
struct HostileCase {
    const char* name;
    std::string reply;  // bytes as received
    bool loops;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

class HostileReplyTest : public ::testing::TestWithParam<HostileCase> {};

// A factory that hands out one engine, so that side effects stay visible.
struct SharedEngine {
    ScriptEngineRef engine = CreateScriptEngine();
    ScriptEngineFactory Factory()
    {
        return [this] { return engine; };
    }
    Text Probe()
    {
        EngineAddCode(engine, Text("function probe(){return typeof ran;}"));
        return EngineRun(engine, Text("probe"));
    }
};

// The gate is what stands between these replies and the engine: without it
// they run, and one that loops is stopped only by the time bound.
TEST_P(HostileReplyTest, WouldRunWithoutTheGate)
{
    JsonDocument doc;
    doc.Load(Text(GetParam().reply));
    SharedEngine shared;
    EngineSetLanguage(shared.engine, Text("JavaScript"));
    EngineAddCode(shared.engine, doc.BuildScript(Text("a")));
    testing::LatenessWatch watch;
    const Clock::time_point start = Clock::now();
    const Text result = EngineRun(shared.engine, Text("a"));
    const auto elapsed = Clock::now() - start;
    const milliseconds lateness = watch.Stop();
    if (GetParam().loops) {
        EXPECT_EQ(result, Text());
        EXPECT_EQ(CallStatus(), kException);
        EXPECT_GE(elapsed, kScriptTimeLimit);
        EXPECT_LT(elapsed, kScriptTimeLimit + kUnwindSlack + lateness)
            << "woken up to " << lateness.count() << " ms late";
    } else {
        EXPECT_EQ(result, Text("pwned"));
    }
    EXPECT_EQ(shared.Probe(), Text("number"));
}

TEST_P(HostileReplyTest, RunsNothing)
{
    SharedEngine shared;
    JsonDocument doc(shared.Factory());
    doc.Load(Text(GetParam().reply));
    EXPECT_FALSE(IsWellFormedJson(doc.GetJsonText()));
    EXPECT_EQ(doc.GetMember(Text("a")), Text());
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_EQ(doc.MemberCount(Text("a")), 0);
    EXPECT_EQ(doc.AddMember(Text(), Text("1")), Text());
    EXPECT_EQ(doc.GetJsonText().Str(), GetParam().reply);
    EXPECT_EQ(shared.Probe(), Text("undefined"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplyTest,
    ::testing::Values(
        HostileCase{"FunctionCall", "(function(){ran=1;return {a:\"pwned\"};})()", false},
        HostileCase{"BraceThenStatements", "{\"a\":1}};ran=1;function a(){return \"pwned\";", false},
        // A member name must open with a double quote; these do not.
        HostileCase{"NameOpenedByNoQuote", "{a:(ran=1,\"pwned\")}", false},
        HostileCase{"NameOpenedBySingleQuote", "{'a':(ran=1,\"pwned\")}", false},
        HostileCase{"NameWithComputedText", "{\"b\":ran=1,a:\"pw\"+\"ned\"}", false},
        HostileCase{"NameThatLoops", "{b:ran=1,a:(function(){for(;;){try{for(;;){}}catch(e){}}})()}", true},
        // Bytes that are no character of the code page: the converter would
        // turn the lead byte into U+FFFD and read the quote after it as the
        // end of the string.
        HostileCase{"LeadByteBeforeQuote", "{\"a\":\"\x81\"};ran=1;return \"pwned\";function b(){return \"\"}", false},
        HostileCase{"InvalidLeadBeforeQuote", "{\"a\":\"\xFF\"};ran=1;return \"pwned\";function b(){return \"\"}",
                    false}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

// The caller's own code in a member path or an edited value is not checked
// (the editing operations take script expressions by design): the time bound
// ends it, the operation fails without storing, and the document answers the
// next query.
struct RunawayCase {
    const char* name;
    Text (*operation)(JsonDocument& doc);
};

void PrintTo(const RunawayCase& row, std::ostream* out) { *out << row.name; }

class RunawayScriptTest : public ::testing::TestWithParam<RunawayCase> {};

TEST_P(RunawayScriptTest, EndsWithinTheBoundAndTheNextQueryWorks)
{
    const Text reply("{\"list\":[1,2],\"tinyurl\":\"http://t.cn/x\"}");
    JsonDocument doc;
    doc.Load(reply);
    testing::LatenessWatch watch;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(GetParam().operation(doc), Text());
    const auto elapsed = Clock::now() - start;
    const milliseconds lateness = watch.Stop();
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_GE(elapsed, kScriptTimeLimit);
    EXPECT_LT(elapsed, kScriptTimeLimit + kUnwindSlack + lateness) << "woken up to " << lateness.count() << " ms late";
    EXPECT_EQ(doc.GetJsonText(), reply);
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text("http://t.cn/x"));
    EXPECT_EQ(doc.LastError(), Text());
}

// Loops that a catch clause tries to survive: the bound keeps raising.
constexpr const char* kLoop = "(function(){for(;;){try{for(;;){}}catch(e){}}})()";

INSTANTIATE_TEST_SUITE_P(
    Cases, RunawayScriptTest,
    ::testing::Values(
        RunawayCase{"GetMember",
                    [](JsonDocument& doc) { return doc.GetMember(Text("constructor.constructor(\"for(;;){}\")()")); }},
        RunawayCase{"AddMember", [](JsonDocument& doc) { return doc.AddMember(Text("list"), Text(kLoop)); }},
        RunawayCase{"RemoveMembers",
                    [](JsonDocument& doc) { return doc.RemoveMembers(3, Text("list"), 0, 0, {Text(kLoop)}); }},
        RunawayCase{"SetMember", [](JsonDocument& doc) { return doc.SetMember(Text("a"), Text(kLoop), 1); }}),
    [](const ::testing::TestParamInfo<RunawayCase>& param) { return std::string(param.param.name); });

TEST(HostileSizeTest, AMillionOpenBracketsFailCleanly)
{
    JsonDocument doc;
    doc.Load(Text(std::string(1'000'000, '[')));
    EXPECT_EQ(doc.GetMember(Text("length")), Text());
    EXPECT_EQ(doc.LastError(), kException);
}

TEST(HostileSizeTest, NestingAtTheLimitStillAnswers)
{
    const std::size_t depth = static_cast<std::size_t>(kMaxJsonNesting);
    JsonDocument doc;
    doc.Load(Text(std::string(depth, '[') + std::string(depth, ']')));
    EXPECT_EQ(doc.GetMember(Text("length")), Text("1"));
    doc.Load(Text(std::string(depth + 1, '[') + std::string(depth + 1, ']')));
    EXPECT_EQ(doc.GetMember(Text("length")), Text());
    EXPECT_EQ(doc.LastError(), kException);
}

// A reply of exactly `size` bytes whose member tinyurl is "http://t.cn/x".
std::string ReplyOfSize(std::size_t size)
{
    const std::string head = "{\"tinyurl\":\"http://t.cn/x\",\"pad\":\"";
    const std::string tail = "\"}";
    return head + std::string(size - head.size() - tail.size(), 'y') + tail;
}

// Counts the scripts it is asked for.
class CountingDocument : public JsonDocument {
public:
    Text BuildScript(const Text& member, const Text& body) const override
    {
        ++scripts;
        return JsonDocument::BuildScript(member, body);
    }
    mutable int scripts = 0;
};

TEST(HostileSizeTest, AReplyAtTheSizeLimitAnswers)
{
    CountingDocument doc;
    doc.Load(Text(ReplyOfSize(kMaxJsonTextBytes)));
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text("http://t.cn/x"));
    EXPECT_EQ(doc.LastError(), Text());
    EXPECT_EQ(doc.scripts, 1);
}

TEST(HostileSizeTest, AReplyPastTheSizeLimitIsRefusedWithoutAScript)
{
    CountingDocument doc;
    const std::string reply = ReplyOfSize(kMaxJsonTextBytes + 1);
    doc.Load(Text(reply));
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text());
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_EQ(doc.AddMember(Text(), Text("1")), Text());
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_EQ(doc.MemberCount(Text("tinyurl")), 0);
    EXPECT_EQ(doc.scripts, 0);
    EXPECT_EQ(doc.GetJsonText().Str(), reply);
}

TEST(HostileSizeTest, AFewMegabytesOfSmallValuesStillAnswer)
{
    std::string reply = "{\"pad\":[";
    for (int i = 0; i < 100'000; ++i) {
        reply += "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxx\",";
    }
    reply += "0],\"big\":\"" + std::string(1'000'000, 'y') + "\",\"tinyurl\":\"http://t.cn/x\"}";
    ASSERT_GT(reply.size(), 4'000'000u);
    ASSERT_LE(reply.size(), kMaxJsonTextBytes);
    JsonDocument doc;
    doc.Load(Text(reply));
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text("http://t.cn/x"));
    EXPECT_EQ(doc.LastError(), Text());
}

}  // namespace
}  // namespace tamlo
