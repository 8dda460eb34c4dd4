#include "json/json_document.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "json/document_limits.h"
#include "json/failure_boundary.h"
#include "json/json_wellformed.h"
#include "text/code_page.h"
#include "text/text_operations.h"

namespace tamlo {

JsonDocument::JsonDocument(ScriptEngineFactory factory) : factory_(std::move(factory)) {}

JsonDocument::~JsonDocument() { engine_.reset(); }

void JsonDocument::Destroy()
{
    engine_.reset();
    jsonText_ = Text();
}

std::unique_ptr<JsonDocument> JsonDocument::Copy() const
{
    return AtOperationBoundary(
        [&] {
            auto copy = std::make_unique<JsonDocument>(factory_);
            copy->engine_ = engine_;
            copy->jsonText_ = jsonText_;
            return copy;
        },
        std::unique_ptr<JsonDocument>());
}

// A load that fails leaves the document empty, never holding the previous
// text: a later query must not answer from an earlier reply.
void JsonDocument::Load(const Text& source, int fromUtf8)
{
    try {
        jsonText_ = fromUtf8 == 1 ? Utf8ToGbk(source) : source;
    } catch (const std::bad_alloc&) {
        jsonText_ = Text();
    }
}

void JsonDocument::LoadBytes(const Bytes& data, int fromUtf8)
{
    try {
        Load(BytesToText(data), fromUtf8);
    } catch (const std::bad_alloc&) {
        jsonText_ = Text();
    }
}

Text JsonDocument::GetJsonText() const
{
    return AtOperationBoundary([&] { return jsonText_; }, Text());
}

Text JsonDocument::LastError() const
{
    // The status is a copy of a short constant or of the engine's answer.
    try {
        return CallStatus();
    } catch (const std::bad_alloc&) {
        return GbkText(UserText::ScriptException);
    }
}

Text JsonDocument::GetMember(const Text& member)
{
    return AtOperationBoundary(
        [&] {
            PrepareEngine();
            return RunPreparedScript(member, Text());
        },
        Text());
}

Text JsonDocument::BuildScript(const Text& member, const Text& body) const
{
    return AtOperationBoundary([&] { return BuildScriptText(member, body); }, Text());
}

Text JsonDocument::BuildScriptText(const Text& member, const Text& body) const
{
    constexpr std::string_view head = "function a(){var j=";
    constexpr std::string_view memberHead = ";return j.";
    // One allocation of the final size: the JSON text may be megabytes.
    std::string script;
    script.reserve(head.size() + jsonText_.Str().size() + memberHead.size() + member.Str().size() + body.Str().size() +
                   2);
    script += head;
    script += jsonText_.Str();
    if (body.IsEmpty()) {
        script += memberHead;
        script += member.Str();
        script += ";}";
    } else {
        script += ";";
        script += body.Str();
        script += "}";
    }
    return Text(std::move(script));
}

void JsonDocument::PrepareEngine()
{
    ScriptEngineRef created = factory_ ? factory_() : CreateScriptEngine();
    if (created) {
        engine_ = std::move(created);  // releases the previous engine
    }
    EngineSetLanguage(engine_, Text("JavaScript"));
}

Text JsonDocument::RunPreparedScript(const Text& member, const Text& body)
{
    // The JSON text is pasted unquoted into the script: only a well-formed
    // one may reach the engine, and only one of a size a reply can have.
    if (jsonText_.Str().size() > kMaxJsonTextBytes || !IsWellFormedJson(jsonText_)) {
        SetCallStatus(GbkText(UserText::ScriptException));
        return Text();
    }
    EngineAddCode(engine_, BuildScript(member, body));
    return EngineRun(engine_, Text("a"));
}

}  // namespace tamlo
