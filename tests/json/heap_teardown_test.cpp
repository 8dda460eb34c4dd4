// A caller's text is code (member paths and edited values go into the script
// as they are), and no such code may outlive its query: destroying an engine,
// whatever the query left in it, must run no script. Each row below leaves a
// function behind on one route by which an engine could call script on its
// own, entering through one operation that takes caller text (a member path,
// a raw value set, a value added), and the control shows that the same
// function runs when the query itself reaches that route.

#include <gtest/gtest.h>

#include "text_printer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "json/duktape_engine.h"
#include "json/json_document.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

using std::chrono::milliseconds;

// probe() counts its calls outside the engine; the loop never ends, so a
// left-behind call that ran at teardown would hang right there.
constexpr const char* kLeftBehind = "var H=function(){probe();for(;;){}};";

struct TeardownRoute {
    const char* name;
    std::string leave;  // hands H to the route, reaching nothing yet
    std::string reach;  // what makes the engine call the route within a query
};

void PrintTo(const TeardownRoute& row, std::ostream* out) { *out << row.name; }

// The operations that put caller text into the script.
enum class Entry { GetMember, SetMemberRaw, AddMember };

const Text kReply("{\"a\":1,\"l\":[]}");

// Runs `code` inside a query of `doc` that enters through `entry`.
void RunThrough(JsonDocument& doc, Entry entry, const std::string& code)
{
    const std::string function = std::string("(function(){") + kLeftBehind + code + "})()";
    switch (entry) {
    case Entry::GetMember: doc.GetMember(Text("a," + function)); return;            // "return j.a,(...)();"
    case Entry::SetMemberRaw: doc.SetMember(Text("b"), Text(function), 1); return;  // "j.b=(...)();"
    case Entry::AddMember: doc.AddMember(Text("l"), Text(function)); return;        // "var text=(...)();"
    }
}

const char* EntryName(Entry entry)
{
    switch (entry) {
    case Entry::GetMember: return "GetMember";
    case Entry::SetMemberRaw: return "SetMemberRaw";
    case Entry::AddMember: return "AddMember";
    }
    return "?";
}

// Engines that count probe() calls in `probes` and stop a script after a
// short while, so that the controls end soon.
ScriptEngineFactory CountingEngines(int& probes)
{
    return [&probes] {
        DuktapeOptions options;
        options.timeLimit = milliseconds(200);
        options.probeCallsForTesting = &probes;
        return CreateDuktapeEngine(options);
    };
}

class HeapTeardownTest : public testing::TestWithParam<std::tuple<TeardownRoute, Entry>> {
protected:
    const TeardownRoute& Route() const { return std::get<0>(GetParam()); }
    Entry EntryPoint() const { return std::get<1>(GetParam()); }
};

TEST_P(HeapTeardownTest, ControlTheQueryThatReachesTheRouteRunsTheFunction)
{
    int probes = 0;
    JsonDocument doc(CountingEngines(probes));
    doc.Load(kReply);
    RunThrough(doc, EntryPoint(), Route().leave + Route().reach);
    EXPECT_GE(probes, 1) << "the route's function did not run: the row proves nothing";
    // The query's own time bound ended the loop; the document goes on.
    EXPECT_EQ(doc.GetMember(Text("a")), Text("1"));
}

#ifndef _WIN32
// The steps of the child below, one letter each as it passes them.
constexpr const char* kAllSteps = "qnde";

int reportFd = -1;
int probesAfterQueries = 0;

void ReportProbesAtExit()
{
    const std::string line = " probes " + std::to_string(probesAfterQueries);
    [[maybe_unused]] const ssize_t n = ::write(reportFd, line.data(), line.size());
}

void Step(char letter) { [[maybe_unused]] const ssize_t n = ::write(reportFd, &letter, 1); }

// A query that leaves the function behind. Some entries' own script reaches
// the route after the caller's text (serialising calls the conversions): that
// runs within the query and its time bound, so only what runs later counts.
void LeaveBehind(JsonDocument& doc, Entry entry, const std::string& leave)
{
    const int before = probesAfterQueries;
    RunThrough(doc, entry, leave);
    probesAfterQueries = before;
}

// In a child process, since a failure here is a hang: the query that leaves
// the function behind, the next query, Destroy(), the destructor, and a
// document still alive when the program exits (destroyed by exit itself).
[[noreturn]] void LeaveBehindAndTearDown(Entry entry, const std::string& leave)
{
    {
        JsonDocument doc(CountingEngines(probesAfterQueries));
        doc.Load(kReply);
        LeaveBehind(doc, entry, leave);
        Step('q');
        if (doc.GetMember(Text("a")) != Text("1")) {
            std::_Exit(3);
        }
        Step('n');
        doc.Destroy();
        Step('d');
        JsonDocument other(CountingEngines(probesAfterQueries));
        other.Load(kReply);
        LeaveBehind(other, entry, leave);
    }
    Step('e');
    // Registered before the last document exists, so it reports after that
    // document's destructor has run.
    std::atexit(ReportProbesAtExit);
    static JsonDocument atExit(CountingEngines(probesAfterQueries));
    atExit.Load(kReply);
    LeaveBehind(atExit, entry, leave);
    std::exit(0);
}

TEST_P(HeapTeardownTest, NothingRunsAfterTheQueryAndEverythingReturns)
{
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    std::fflush(nullptr);  // the child must not repeat our buffered output
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        reportFd = report[1];
        LeaveBehindAndTearDown(EntryPoint(), Route().leave);
    }
    ::close(report[1]);
    // Not a measure of speed: each step takes milliseconds, and a function
    // left behind would loop for ever. The bound only turns a hang into a
    // failure that names the step it hung in.
    const auto hangDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < hangDeadline) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    std::string steps;
    char buffer[64];
    for (ssize_t n = 0; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        steps.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);

    EXPECT_NE(ended, 0) << "hung after the steps \"" << steps << "\" of \"" << kAllSteps
                        << "\" (q: query, n: next query, d: Destroy, e: destructor)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "steps \"" << steps << "\"";
    EXPECT_EQ(steps, std::string(kAllSteps) + " probes 0") << "probes counts the left-behind calls that ran";
}
#endif  // a child process through fork: Linux only; the controls and the refusal run everywhere

INSTANTIATE_TEST_SUITE_P(
    Routes, HeapTeardownTest,
    testing::Combine(
        testing::Values(
            // Finalizers run when a heap is destroyed: on an object still held,
            // on every object through the prototype, on one already dropped.
            // This engine has none, so Duktape.fin refuses and the text goes on.
            TeardownRoute{"FinalizerOnAHeldObject", "var o={};try{Duktape.fin(o,H);}catch(e){}kept=o;", "H();"},
            TeardownRoute{"FinalizerOnEveryObject", "try{Duktape.fin(Object.prototype,H);}catch(e){}kept={};", "H();"},
            TeardownRoute{"FinalizerOnADroppedObject", "try{Duktape.fin({},H);}catch(e){}Duktape.gc();", "H();"},
            // Proxy traps: a held proxy with every trap. (This engine calls no
            // trap of a proxy in a prototype chain, so that is no route.)
            TeardownRoute{"ProxyTraps",
                          "kept=new Proxy(function(){},{get:H,set:H,has:H,deleteProperty:H,ownKeys:H,apply:H,"
                          "construct:H,defineProperty:H,getOwnPropertyDescriptor:H,getPrototypeOf:H,"
                          "setPrototypeOf:H,isExtensible:H,preventExtensions:H});",
                          "kept.x;"},
            // Error handlers: called as errors are made and thrown.
            TeardownRoute{"ErrorCreateHandler", "Duktape.errCreate=H;", "new Error('x');"},
            TeardownRoute{"ErrorThrowHandler", "Duktape.errThrow=H;", "try{throw 1;}catch(e){}"},
            // Getters and conversions of held values.
            TeardownRoute{"GetterOnTheGlobal", "Object.defineProperty(this,'kept',{get:H});", "kept;"},
            TeardownRoute{"ConversionsOfEveryObject", "Object.prototype.toString=H;Object.prototype.valueOf=H;kept={};",
                          "''+kept;"},
            // A coroutine suspended inside try: its finally clause is script
            // that an unwinding at teardown would run.
            TeardownRoute{"SuspendedCoroutine",
                          "kept=new Duktape.Thread(function(){try{Duktape.Thread.yield(0);}finally{H();}});"
                          "Duktape.Thread.resume(kept);",
                          "Duktape.Thread.resume(kept);"}),
        testing::Values(Entry::GetMember, Entry::SetMemberRaw, Entry::AddMember)),
    [](const testing::TestParamInfo<std::tuple<TeardownRoute, Entry>>& param) {
        return std::string(std::get<0>(param.param).name) + "_" + EntryName(std::get<1>(param.param));
    });

TEST(HeapTeardownTest, DuktapeFinRefusesInThisEngine)
{
    int probes = 0;
    JsonDocument doc(CountingEngines(probes));
    doc.Load(kReply);
    // A harmless finalizer on a held object: with finalizers the query would answer "set".
    EXPECT_EQ(doc.GetMember(Text("a,(function(){var o={};Duktape.fin(o,function(){});kept=o;return 'set';})()")),
              Text());
    EXPECT_EQ(doc.LastError(), GbkText(UserText::ScriptException));
    EXPECT_EQ(doc.GetMember(Text("a,(function(){return typeof Duktape.fin;})()")), Text("function"));
}

}  // namespace
}  // namespace tamlo
