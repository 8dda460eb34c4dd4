#pragma once

// A JSON value held as Text (code page 936), read and changed by running
// generated JavaScript in a fresh script engine per query. The operations are
// virtual and call one another through the virtual table, so an override of
// Load or BuildScript is honoured by the others. No exception leaves an
// operation: a failed allocation ends a query with an empty result and
// "发现异常", and a load with the document empty.

#include <memory>
#include <vector>

#include "json/script_engine.h"
#include "text/text.h"

namespace tamlo {

class JsonDocument {
public:
    JsonDocument() = default;
    // Engines come from `factory` instead of CreateScriptEngine; an empty
    // reference from it counts as a failed creation.
    explicit JsonDocument(ScriptEngineFactory factory);
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    // Releases the engine whether or not the owner called Destroy.
    virtual ~JsonDocument();

    // Slot order of the operations: keep it.
    virtual void Destroy();                                                      // 1
    virtual std::unique_ptr<JsonDocument> Copy() const;                          // 2
    virtual void Load(const Text& source, int fromUtf8 = 0);                     // 3
    virtual void LoadBytes(const Bytes& data, int fromUtf8 = 0);                 // 4
    virtual Text GetJsonText() const;                                            // 5
    virtual Text LastError() const;                                              // 6
    virtual Text GetMember(const Text& member);                                  // 7
    virtual Text AddMember(const Text& path, const Text& value, int where = 0);  // 8
    virtual Text RemoveMembers(int kind, const Text& path = Text(), int start = 0, int count = 0,
                               const std::vector<Text>& items = {});                         // 9
    virtual Text SetMember(const Text& path, const Text& value, int raw = 0);                // 10
    virtual int MemberCount(const Text& path);                                               // 11
    virtual Text BuildScript(const Text& member = Text(), const Text& body = Text()) const;  // 12

    // The engine the document holds (shared with copies); for inspection.
    const ScriptEngineRef& Engine() const { return engine_; }

protected:
    // Every query: a new engine replaces the held one (kept when creation
    // fails), then the language is chosen.
    void PrepareEngine();
    // The rest of a query on the prepared engine: the well-formedness gate,
    // the script from BuildScript, and the run of procedure "a".
    Text RunPreparedScript(const Text& member, const Text& body);

    // Shared with the engine of a Copy; empty when there is none.
    ScriptEngineRef engine_;
    Text jsonText_;

private:
    Text BuildScriptText(const Text& member, const Text& body) const;

    ScriptEngineFactory factory_;
};

}  // namespace tamlo
