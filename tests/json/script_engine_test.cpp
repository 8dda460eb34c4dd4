/*
 * Tests the script-engine calls in the order a caller uses them: create an engine, set its
 * language, add code, then run a procedure by name and get its result as Text. Each call records
 * its outcome in CallStatus, which is kept per thread. An empty Text there means success, and the
 * other outcomes are the GBK forms of user texts. A table of procedures pins the results and
 * statuses. The other tests cover a missing engine, the language rule, the status's scope,
 * redefinition, and Duktape's heap limit and fatal errors.
 */
#include "json/script_engine.h"

#include <gtest/gtest.h>

#include "text_printer.h"

#include <ostream>
#include <string>
#include <thread>

#include "json/duktape_engine.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

// Success leaves the status empty, so an empty Text stands for it.
const Text kOk;
const Text kNoEngine(GbkText(UserText::ScriptNoEngine));
const Text kException(GbkText(UserText::ScriptException));
const Text kMismatch(GbkText(UserText::ScriptResultMismatch));
const Text kOther(GbkText(UserText::ScriptOtherFailure));

// One procedure to run: code is added as it stands, result holds the bytes EngineRun must return,
// and status the CallStatus after the run.
struct RunCase {
    const char* name;
    std::string code;  // code page 936
    std::string result;
    Text status;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const RunCase& row, std::ostream* out) { *out << row.name; }

class EngineRunTest : public testing::TestWithParam<RunCase> {};

// Each row gets a fresh engine, so no row's code or status leaks into another.
TEST_P(EngineRunTest, GivesResultAndStatus)
{
    const RunCase& c = GetParam();
    const ScriptEngineRef engine = CreateScriptEngine();
    ASSERT_TRUE(engine);
    EngineSetLanguage(engine, Text("JavaScript"));
    EngineAddCode(engine, Text(c.code));
    const Text result = EngineRun(engine, Text("a"));
    EXPECT_EQ(result.Str(), c.result);
    EXPECT_EQ(CallStatus(), c.status);
}

// Numbers come back in script form (1e21 as 1e+21). undefined gives an empty result with success,
// while null gives an empty result with a mismatch. Strings are converted from and back to code
// page 936, so a two-byte character counts as one, and a character the code page lacks comes back
// as '?'. A compile error, a thrown error, a failing toString, a missing procedure or runaway
// recursion each give an empty result with an exception status.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineRunTest,
    testing::Values(RunCase{"String", "function a(){return 'http://t.cn/x';}", "http://t.cn/x", kOk},
                    RunCase{"Integer", "function a(){return 1+2;}", "3", kOk},
                    RunCase{"Fraction", "function a(){return 1/4;}", "0.25", kOk},
                    RunCase{"LargeNumber", "function a(){return 1e21;}", "1e+21", kOk},
                    RunCase{"Undefined", "function a(){}", "", kOk},
                    RunCase{"Null", "function a(){return null;}", "", kMismatch},
                    RunCase{"Boolean", "function a(){return true;}", "true", kOk},
                    RunCase{"GbkRoundTrip", "function a(){return '\xD6\xD0' + '\xCE\xC4'.length;}",
                            "\xD6\xD0"
                            "1",
                            kOk},
                    RunCase{"CharacterGbkLacks", "function a(){return 'x\\ud83d\\ude00y';}", "x?y", kOk},
                    RunCase{"CompileError", "function a({", "", kException},
                    RunCase{"RaisedError", "function a(){throw new Error('no');}", "", kException},
                    RunCase{"ToStringThrows", "function a(){return {toString:function(){throw 1;}};}", "", kException},
                    RunCase{"NoSuchProcedure", "function b(){return 1;}", "", kException},
                    RunCase{"RunawayRecursion", "function a(){return 1+a();}", "", kException}),
    [](const testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// With a null ScriptEngineRef, every call reports kNoEngine and EngineRun returns an empty Text.
TEST(ScriptEngineTest, NoEngineGivesObjectEmptyForEveryCall)
{
    const ScriptEngineRef none;
    EngineSetLanguage(none, Text("JavaScript"));
    EXPECT_EQ(CallStatus(), kNoEngine);
    // Clearing the status between calls makes each check see only the status set by its own call.
    SetCallStatus(Text());
    EngineAddCode(none, Text("function a(){return 1;}"));
    EXPECT_EQ(CallStatus(), kNoEngine);
    SetCallStatus(Text());
    EXPECT_EQ(EngineRun(none, Text("a")), Text());
    EXPECT_EQ(CallStatus(), kNoEngine);
}

// Adding code before a language is set and naming a language other than JavaScript both report
// kOther. "JScript" is accepted, and code added after it runs.
TEST(ScriptEngineTest, LanguageMustBeJavaScriptAndComeFirst)
{
    const ScriptEngineRef engine = CreateScriptEngine();
    EngineAddCode(engine, Text("function a(){return 1;}"));
    EXPECT_EQ(CallStatus(), kOther);
    EngineSetLanguage(engine, Text("VBScript"));
    EXPECT_EQ(CallStatus(), kOther);
    EngineSetLanguage(engine, Text("JScript"));
    EXPECT_EQ(CallStatus(), kOk);
    EngineAddCode(engine, Text("function a(){return 1;}"));
    EXPECT_EQ(EngineRun(engine, Text("a")), Text("1"));
}

// The null-engine run leaves kNoEngine, and a successful CreateScriptEngine must not reset it.
TEST(ScriptEngineTest, CreationLeavesTheStatusAlone)
{
    EngineRun(ScriptEngineRef(), Text("a"));
    const ScriptEngineRef engine = CreateScriptEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(CallStatus(), kNoEngine);
}

// Another thread starts with an empty status and does not see the one set here, which is still in
// place after that thread ends.
TEST(ScriptEngineTest, StatusIsKeptPerThread)
{
    EngineRun(ScriptEngineRef(), Text("a"));
    Text seenByOtherThread("unset");
    std::thread other([&] { seenByOtherThread = CallStatus(); });
    other.join();
    EXPECT_EQ(seenByOtherThread, Text());
    EXPECT_EQ(CallStatus(), kNoEngine);
}

// Both pieces of code share one global scope: n from the first survives, and the second a replaces
// the first, so the result is 40 + 2.
TEST(ScriptEngineTest, LaterCodeRedefinesTheProcedure)
{
    const ScriptEngineRef engine = CreateScriptEngine();
    EngineSetLanguage(engine, Text("JavaScript"));
    EngineAddCode(engine, Text("var n=40;function a(){return n;}"));
    EngineAddCode(engine, Text("function a(){return n+2;}"));
    EXPECT_EQ(EngineRun(engine, Text("a")), Text("42"));
}

// defineFatalForTesting gives the script a fatal() function; adding the code still succeeds, and
// only running it reaches the fatal error.
TEST(DuktapeEngineTest, FatalErrorIsReportedAndTheProcessSurvives)
{
    DuktapeOptions options;
    options.defineFatalForTesting = true;
    ScriptEngineRef engine = CreateDuktapeEngine(options);
    ASSERT_TRUE(engine);
    EngineSetLanguage(engine, Text("JavaScript"));
    EngineAddCode(engine, Text("function a(){fatal();return 1;}"));
    EXPECT_EQ(CallStatus(), kOk);
    EXPECT_EQ(EngineRun(engine, Text("a")), Text());
    EXPECT_EQ(CallStatus(), kException);
    // The heap is abandoned: every later call reports the same.
    EngineAddCode(engine, Text("function b(){return 1;}"));
    EXPECT_EQ(CallStatus(), kException);
    engine.reset();  // frees the abandoned heap without entering it
}

TEST(DuktapeEngineTest, RunningOutOfHeapIsAnExceptionAndTheEngineGoesOn)
{
    DuktapeOptions options;
    // 8 << 20 is 8,388,608 bytes, which the doubling eight-byte string passes after about twenty
    // doublings.
    options.heapLimitBytes = std::size_t{8} << 20;
    const ScriptEngineRef engine = CreateDuktapeEngine(options);
    ASSERT_TRUE(engine);
    EngineSetLanguage(engine, Text("JavaScript"));
    EngineAddCode(engine, Text("function a(){var s='xxxxxxxx';for(;;){s=s+s;}}"));
    EXPECT_EQ(EngineRun(engine, Text("a")), Text());
    EXPECT_EQ(CallStatus(), kException);
    // After running out of heap, the same engine takes new code and runs it.
    EngineAddCode(engine, Text("function a(){return 'still here';}"));
    EXPECT_EQ(EngineRun(engine, Text("a")), Text("still here"));
}

TEST(DuktapeEngineTest, HeapTooSmallToStartMeansNoEngine)
{
    DuktapeOptions options;
    options.heapLimitBytes = 1024;
    // A 1024-byte limit is too small for the heap to start, so creation returns a null engine.
    EXPECT_FALSE(CreateDuktapeEngine(options));
}

}  // namespace
}  // namespace tamlo
