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

namespace tamlo {

// CallStatus texts, code page 936.
// "对象为空": there is no engine to call.
inline constexpr const char* kStatusNoEngine = "\xb6\xd4\xcf\xf3\xce\xaa\xbf\xd5";
// "发现异常": the script failed to compile, raised an error, or the engine
// itself failed (out of memory, internal fault).
inline constexpr const char* kStatusException = "\xb7\xa2\xcf\xd6\xd2\xec\xb3\xa3";
// "执行成功，但返回值类型不匹配": the result cannot become text (null).
inline constexpr const char* kStatusResultMismatch =
    "\xd6\xb4\xd0\xd0\xb3\xc9\xb9\xa6\xa3\xac\xb5\xab\xb7\xb5\xbb\xd8\xd6\xb5\xc0\xe0\xd0\xcd\xb2\xbb\xc6\xa5\xc5\xe4";
// "其他原因调用失败": any other failed call (an unsupported language, code
// added before a language was chosen).
inline constexpr const char* kStatusOtherFailure = "\xc6\xe4\xcb\xfb\xd4\xad\xd2\xf2\xb5\xf7\xd3\xc3\xca\xa7\xb0\xdc";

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
    // null (kStatusResultMismatch).
    virtual Text Run(const Text& procedure, Text& result) = 0;
};

using ScriptEngineRef = std::shared_ptr<ScriptEngine>;
// Creates a new engine holding no code; an empty reference on failure.
using ScriptEngineFactory = std::function<ScriptEngineRef()>;

// The program's engine: a new Duktape heap per call.
ScriptEngineRef CreateScriptEngine();

// The calls the document makes. An empty `engine` gives kStatusNoEngine.
void EngineSetLanguage(const ScriptEngineRef& engine, const Text& language);
void EngineAddCode(const ScriptEngineRef& engine, Text code);
Text EngineRun(const ScriptEngineRef& engine, const Text& procedure);

// The outcome of the calling thread's most recent engine call; empty before
// the first one.
Text CallStatus();
// For outcomes decided before the engine is called (a refused JSON text).
void SetCallStatus(const Text& status);

}  // namespace tamlo
