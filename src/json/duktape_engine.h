#pragma once

// The Duktape engine behind ScriptEngine. Each engine is a heap of its own,
// with a byte limit on its allocations and a fatal handler that turns an
// engine fault into "发现异常" instead of ending the process.
//
// Not bounded: execution time. Debian's Duktape is built without
// DUK_USE_EXEC_TIMEOUT_CHECK, so a script that loops forever hangs its
// caller. The program only runs its own templates around a JSON text that
// passed the well-formedness check; the editing operations' expressions are
// the caller's own code and run as written.

#include <cstddef>

#include "json/script_engine.h"

namespace tamlo {

struct DuktapeOptions {
    std::size_t heapLimitBytes = std::size_t{256} << 20;
    // Defines a global function fatal() that raises a Duktape fatal error,
    // so that tests can drive the recovery path. Never set by the program.
    bool defineFatalForTesting = false;
};

ScriptEngineRef CreateDuktapeEngine(const DuktapeOptions& options = {});

}  // namespace tamlo
