#include <gtest/gtest.h>

#include "text_printer.h"

#include <ostream>
#include <string>

#include "json/json_document.h"
#include "json/json_wellformed.h"

namespace tamlo {
namespace {

const Text kException(kStatusException);

// Replies that would run code if pasted into the script unchecked. Each one,
// run without the gate, sets the global `ran` and makes a() answer "pwned".
struct HostileCase {
    const char* name;
    std::string reply;  // bytes as received
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

class HostileReplyTest : public testing::TestWithParam<HostileCase> {};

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

TEST_P(HostileReplyTest, WouldRunWithoutTheGate)
{
    JsonDocument doc;
    doc.Load(Text(GetParam().reply));
    SharedEngine shared;
    EngineSetLanguage(shared.engine, Text("JavaScript"));
    EngineAddCode(shared.engine, doc.BuildScript(Text("a")));
    EXPECT_EQ(EngineRun(shared.engine, Text("a")), Text("pwned"));
    EXPECT_EQ(shared.Probe(), Text("number"));
}

TEST_P(HostileReplyTest, RunsNothing)
{
    SharedEngine shared;
    JsonDocument doc(shared.Factory());
    doc.Load(Text(GetParam().reply));
    EXPECT_EQ(doc.GetMember(Text("a")), Text());
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_EQ(doc.MemberCount(Text("a")), 0);
    EXPECT_EQ(doc.AddMember(Text(), Text("1")), Text());
    EXPECT_EQ(doc.GetJsonText().Str(), GetParam().reply);
    EXPECT_EQ(shared.Probe(), Text("undefined"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReplyTest,
    testing::Values(
        HostileCase{"FunctionCall", "(function(){ran=1;return {a:\"pwned\"};})()"},
        HostileCase{"BraceThenStatements", "{\"a\":1}};ran=1;function a(){return \"pwned\";"},
        // A byte of 0x80 or above reads as the lead of a two-byte character,
        // so a plain byte check sees one long string here; the converter
        // reads the quote after it as the end of the string.
        HostileCase{"LeadByteBeforeQuote", "{\"a\":\"\x81\"};ran=1;return \"pwned\";function b(){return \"\"}"},
        HostileCase{"InvalidLeadBeforeQuote", "{\"a\":\"\xFF\"};ran=1;return \"pwned\";function b(){return \"\"}"}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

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

TEST(HostileSizeTest, AFewMegabytesStillAnswer)
{
    std::string reply = "{\"pad\":[";
    for (int i = 0; i < 100'000; ++i) {
        reply += "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxx\",";
    }
    reply += "0],\"big\":\"" + std::string(1'000'000, 'y') + "\",\"tinyurl\":\"http://t.cn/x\"}";
    ASSERT_GT(reply.size(), 4'000'000u);
    JsonDocument doc;
    doc.Load(Text(reply));
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text("http://t.cn/x"));
    EXPECT_EQ(doc.LastError(), Text());
}

}  // namespace
}  // namespace tamlo
