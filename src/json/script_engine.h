#pragma once

// The script engine behind JsonDocument, reduced to the five operations the
// document needs: create, choose the language, add code, run a named
// procedure, release. Engines are shared through a counted reference
// (ScriptEngineRef): a copied document shares its engine, and each holder
// releases its own reference by dropping it.
//
// Texts cross the boundary as code page 936; the engine converts them.
// Every call through the three Engine* functions below overwrites the
// calling thread's CallStatus; creating an engine does not.

#include <functional>
#include <memory>

#include "text/text.h"
#include "text/user_texts.h"

namespace tamlo {

// CallStatus texts (user_texts.h):
// - ScriptNoEngine "对象为空": there is no engine to call.
// - ScriptException "发现异常": the script failed to compile, raised an
//   error, or the engine itself failed (out of memory, internal fault).
// - ScriptResultMismatch "执行成功，但返回值类型不匹配": the result cannot
//   become text (null).
// - ScriptOtherFailure "其他原因调用失败": any other failed call (an
//   unsupported language, code added before a language was chosen).

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // Each returns the status of the call: empty on success, else one of the
    // texts above. They never throw.
    virtual Text SetLanguage(const Text& language) = 0;
    // `code` is taken by value so that the engine may let go of it once it
    // holds its own form: a script is about as large as the JSON text in it.
    virtual Text AddCode(Text code) = 0;
    // The procedure's return value as text: a string's characters, a
    // number's decimal text, the empty text for undefined (success) and for
    // null (ScriptResultMismatch).
    virtual Text Run(const Text& procedure, Text& result) = 0;
};

using ScriptEngineRef = std::shared_ptr<ScriptEngine>;
// Creates a new engine holding no code; an empty reference on failure.
using ScriptEngineFactory = std::function<ScriptEngineRef()>;

// The program's engine: a new Duktape heap per call.
ScriptEngineRef CreateScriptEngine();

// The calls the document makes. An empty `engine` gives ScriptNoEngine.
void EngineSetLanguage(const ScriptEngineRef& engine, const Text& language);
void EngineAddCode(const ScriptEngineRef& engine, Text code);
Text EngineRun(const ScriptEngineRef& engine, const Text& procedure);

// The outcome of the calling thread's most recent engine call; empty before
// the first one.
Text CallStatus();
// For outcomes decided before the engine is called (a refused JSON text).
void SetCallStatus(const Text& status);

}  // namespace tamlo
