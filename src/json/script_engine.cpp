/*
 * Wraps the three engine calls so that each one records its outcome in a thread-local status,
 * which CallStatus reads back. A missing engine is recorded as ScriptNoEngine instead of being
 * called.
 */
#include "json/script_engine.h"

#include <utility>

namespace tamlo {

namespace {

// Each thread has its own status, starting empty, so one thread's calls never overwrite another's
// outcome.
thread_local Text t_callStatus;

}  // namespace

void EngineSetLanguage(const ScriptEngineRef& engine, const Text& language)
{
    t_callStatus = engine ? engine->SetLanguage(language) : GbkText(UserText::ScriptNoEngine);
}

void EngineAddCode(const ScriptEngineRef& engine, Text code)
{
    t_callStatus = engine ? engine->AddCode(std::move(code)) : GbkText(UserText::ScriptNoEngine);
}

Text EngineRun(const ScriptEngineRef& engine, const Text& procedure)
{
    if (!engine) {
        t_callStatus = GbkText(UserText::ScriptNoEngine);
        return Text();
    }
    Text result;
    t_callStatus = engine->Run(procedure, result);
    // On failure the caller gets empty text, the same as an undefined result, so it must check
    // CallStatus to tell the two apart.
    if (!t_callStatus.IsEmpty()) {
        return Text();  // a failed call's result is discarded
    }
    return result;
}

Text CallStatus() { return t_callStatus; }

void SetCallStatus(const Text& status) { t_callStatus = status; }

}  // namespace tamlo
