// A caller's text is code (member paths and edited values go into the script
// as they are), and no such code may outlive its query: destroying an engine,
// whatever the query left in it, must run no script. Each row below leaves a
// function behind on one route by which an engine could call script on its
// own, and the control shows that the same function runs when the query
// itself reaches that route.

#include <gtest/gtest.h>

#include "text_printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "json/duktape_engine.h"
#include "json/json_document.h"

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

// A member path that runs `code` in the query: "return j.a,(function(){...})();".
Text MemberRunning(const std::string& code)
{
    return Text(std::string("a,(function(){") + kLeftBehind + code + "})()");
}

const Text kReply("{\"a\":1}");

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

class HeapTeardownTest : public testing::TestWithParam<TeardownRoute> {};

TEST_P(HeapTeardownTest, ControlTheQueryThatReachesTheRouteRunsTheFunction)
{
    int probes = 0;
    JsonDocument doc(CountingEngines(probes));
    doc.Load(kReply);
    doc.GetMember(MemberRunning(GetParam().leave + GetParam().reach));
    EXPECT_GE(probes, 1) << "the route's function did not run: the row proves nothing";
    // The query's own time bound ended the loop; the document goes on.
    EXPECT_EQ(doc.GetMember(Text("a")), Text("1"));
}

// The steps of the child below, one letter each as it passes them.
constexpr const char* kAllSteps = "qnde";

int reportFd = -1;
int exitProbes = 0;

void ReportProbesAtExit()
{
    const std::string line = " probes " + std::to_string(exitProbes);
    [[maybe_unused]] const ssize_t n = ::write(reportFd, line.data(), line.size());
}

void Step(char letter) { [[maybe_unused]] const ssize_t n = ::write(reportFd, &letter, 1); }

// In a child process, since a failure here is a hang: the query that leaves
// the function behind, the next query, Destroy(), the destructor, and a
// document still alive when the program exits (destroyed by exit itself).
[[noreturn]] void LeaveBehindAndTearDown(const std::string& leave)
{
    const Text member = MemberRunning(leave);
    {
        JsonDocument doc(CountingEngines(exitProbes));
        doc.Load(kReply);
        doc.GetMember(member);
        Step('q');
        if (doc.GetMember(Text("a")) != Text("1")) {
            std::_Exit(3);
        }
        Step('n');
        doc.Destroy();
        Step('d');
        JsonDocument other(CountingEngines(exitProbes));
        other.Load(kReply);
        other.GetMember(member);
    }
    Step('e');
    // Registered before the last document exists, so it reports after that
    // document's destructor has run.
    std::atexit(ReportProbesAtExit);
    static JsonDocument atExit(CountingEngines(exitProbes));
    atExit.Load(kReply);
    atExit.GetMember(member);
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
        LeaveBehindAndTearDown(GetParam().leave);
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

INSTANTIATE_TEST_SUITE_P(
    Routes, HeapTeardownTest,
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
    [](const testing::TestParamInfo<TeardownRoute>& param) { return std::string(param.param.name); });

TEST(HeapTeardownTest, DuktapeFinRefusesInThisEngine)
{
    int probes = 0;
    JsonDocument doc(CountingEngines(probes));
    doc.Load(kReply);
    // A harmless finalizer on a held object: with finalizers the query would answer "set".
    EXPECT_EQ(doc.GetMember(MemberRunning("var o={};Duktape.fin(o,function(){});kept=o;return 'set';")), Text());
    EXPECT_EQ(doc.LastError(), Text(kStatusException));
    EXPECT_EQ(doc.GetMember(MemberRunning("return typeof Duktape.fin;")), Text("function"));
}

}  // namespace
}  // namespace tamlo
