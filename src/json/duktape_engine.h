#pragma once

// The Duktape engine behind ScriptEngine. Each engine is a heap of its own,
// with a byte limit on its allocations, a time limit on the script that each
// call runs (adding code runs its top level after compiling it; running runs
// a procedure) and a fatal handler that turns an
// engine fault into "发现异常" instead of ending the process. A call past its
// time ends with "发现异常"; the engine stays usable.
//
// Destroying an engine runs no script: this Duktape is built without
// finalizers (src/json/CMakeLists.txt), the one way a script could run while
// its heap is torn down.
//
// The time check runs between script instructions. Work inside one built-in
// function (a regular expression match, a sort) is bounded by Duktape's own
// step limits and by the heap limit, not by the clock.

#include <chrono>
#include <cstddef>

#include "json/document_limits.h"
#include "json/script_engine.h"

namespace tamlo {

struct DuktapeOptions {
    std::size_t heapLimitBytes = kEngineHeapLimitBytes;
    std::chrono::milliseconds timeLimit = kScriptTimeLimit;
    // Defines a global function fatal() that raises a Duktape fatal error,
    // so that tests can drive the recovery path. Never set by the program.
    bool defineFatalForTesting = false;
    // Asked before every allocation that takes more memory; true refuses it,
    // as a system out of memory would. For allocation-failure runs only.
    bool (*refuseAllocationForTesting)() = nullptr;
    // Defines a global function probe() that counts its calls here, so that
    // tests can tell whether a script ran at all. Never set by the program.
    int* probeCallsForTesting = nullptr;
};

ScriptEngineRef CreateDuktapeEngine(const DuktapeOptions& options = {});

}  // namespace tamlo
