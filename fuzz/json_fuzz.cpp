// The JSON document end to end: Load, the gate, GetMember and the editing
// operations. The first input byte chooses fromUtf8 (bit 0) and whether the
// edits run (bit 1: they cost a few engines each). Properties:
//  - the gate says what an independent judge says (json_reference.h);
//  - a text the gate passes never makes the engine's compiler fail;
//  - the value the engine holds is the value the text denotes (nlohmann's
//    reading of the same text), before and after an edit;
//  - what an edit stores passes the gate again;
//  - a text the gate refuses runs nothing and answers "发现异常".

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "json/json_document.h"
#include "json/json_wellformed.h"
#include "json_reference.h"
#include "text/code_page.h"
#include "text/user_texts.h"

namespace {

using nlohmann::json;
using tamlo::Text;

// Numbers as doubles, as the engine holds them; a double beyond range is
// null, as JSON.stringify writes it.
json Normalised(const json& value)
{
    if (value.is_number()) {
        const double d = value.get<double>();
        return std::isfinite(d) ? json(d) : json(nullptr);
    }
    if (value.is_array() || value.is_object()) {
        json out = value.is_array() ? json::array() : json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (value.is_array()) {
                out.push_back(Normalised(*it));
            } else {
                out[it.key()] = Normalised(*it);
            }
        }
        return out;
    }
    return value;
}

// Duktape reads a decimal that lies exactly halfway between two doubles as
// the one farther from zero, where the rounding rule takes the even one
// (9999000158880073 reads as ...074, not ...072; 232E21 likewise). So a
// number may differ by that one step, and only away from zero.
bool SameValue(const json& held, const json& denoted)
{
    if (held.is_number() && denoted.is_number()) {
        const double a = held.get<double>();
        const double b = denoted.get<double>();
        return a == b || (std::nextafter(b, a) == a && std::fabs(a) > std::fabs(b));
    }
    if (held.type() != denoted.type() || held.size() != denoted.size()) {
        return false;
    }
    if (held.is_array()) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (!SameValue(held[i], denoted[i])) {
                return false;
            }
        }
        return true;
    }
    if (held.is_object()) {
        for (auto it = denoted.begin(); it != denoted.end(); ++it) {
            if (!held.contains(it.key()) || !SameValue(held.at(it.key()), it.value())) {
                return false;
            }
        }
        return true;
    }
    return held == denoted;
}

// Runs `body` after the document's own head ("function a(){var j=<text>;").
Text RunBody(const tamlo::JsonDocument& doc, const char* body, bool& compiled)
{
    const tamlo::ScriptEngineRef engine = tamlo::CreateScriptEngine();
    tamlo::EngineSetLanguage(engine, Text("JavaScript"));
    tamlo::EngineAddCode(engine, doc.BuildScript(Text(), Text(body)));
    compiled = tamlo::CallStatus().IsEmpty();
    return tamlo::EngineRun(engine, Text("a"));
}

// The engine's own serialisation, with every character above U+007E
// escaped, so that no character is lost on the way out of the engine.
constexpr const char* kSerialiseAscii =
    "return JSON.stringify(j).replace(/[\\u007f-\\uffff]/g,function(c){"
    "return '\\\\u'+('000'+c.charCodeAt(0).toString(16)).slice(-4);});";

// Checks a document whose text the gate passes; returns what nlohmann reads
// from the text (discarded when it cannot judge it).
json CheckHeldValue(const tamlo::JsonDocument& doc)
{
    const Text text = doc.GetJsonText();
    bool compiled = false;
    const Text held = RunBody(doc, kSerialiseAscii, compiled);
    FUZZ_CHECK(compiled);
    const std::optional<std::string> utf8 = tamlo::reference::RoundTripUtf8(text.View());
    FUZZ_CHECK(utf8.has_value());
    json denoted = json::parse(*utf8, nullptr, false);
    if (denoted.is_discarded()) {
        // nlohmann cannot hold lone surrogates or numbers beyond a double;
        // the judge still says the grammar allows the text.
        FUZZ_CHECK(json::accept(tamlo::reference::ForTheJudge(*utf8)));
        return denoted;
    }
    FUZZ_CHECK(tamlo::CallStatus().IsEmpty());
    const json engineValue = json::parse(held.Str(), nullptr, false);
    FUZZ_CHECK(!engineValue.is_discarded());
    FUZZ_CHECK(SameValue(Normalised(engineValue), Normalised(denoted)));
    return denoted;
}

// The text of a string as GetMember gives it: code page 936, '?' for what
// the code page lacks, ending at a zero character.
std::string AsMemberText(const std::string& utf8) { return tamlo::Utf8ToGbk(Text(std::string_view(utf8))).Str(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096) {
        return 0;
    }
    const int fromUtf8 = data[0] & 1;
    const bool edit = (data[0] & 2) != 0;
    const Text source(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    tamlo::JsonDocument doc;
    doc.Load(source, fromUtf8);
    const Text stored = doc.GetJsonText();
    FUZZ_CHECK(fromUtf8 == 1 ? stored == tamlo::Utf8ToGbk(source) : stored == source);

    const bool passes = tamlo::IsWellFormedJson(stored);
    FUZZ_CHECK(passes == tamlo::reference::GatePasses(stored.View(), tamlo::kMaxJsonNesting, tamlo::kMaxJsonExponent));

    if (!passes) {
        FUZZ_CHECK(doc.GetMember(Text("a")) == Text());
        FUZZ_CHECK(doc.LastError().View() == tamlo::GbkText(tamlo::UserText::ScriptException).View());
        FUZZ_CHECK(doc.AddMember(Text(), Text("1")) == Text());
        FUZZ_CHECK(doc.LastError().View() == tamlo::GbkText(tamlo::UserText::ScriptException).View());
        FUZZ_CHECK(doc.GetJsonText() == stored);
        return 0;
    }

    const json denoted = CheckHeldValue(doc);
    if (denoted.is_discarded()) {
        return 0;
    }

    // A string member reads back as its characters.
    if (denoted.is_object() && denoted.contains("a") && denoted.at("a").is_string()) {
        FUZZ_CHECK(doc.GetMember(Text("a")).Str() == AsMemberText(denoted.at("a").get<std::string>()));
        FUZZ_CHECK(doc.LastError() == Text());
    }

    // Edits: what they store passes the gate and holds what it denotes.
    if (!edit) {
        return 0;
    }
    if (denoted.is_array()) {
        const Text added = doc.AddMember(Text(), Text("\"\x80\xD6\xD0\""));
        FUZZ_CHECK(doc.LastError() == Text());
        FUZZ_CHECK(!added.IsEmpty() && doc.GetJsonText() == added);
        FUZZ_CHECK(tamlo::IsWellFormedJson(added));
        const json after = CheckHeldValue(doc);
        FUZZ_CHECK(after.is_array() && after.size() == denoted.size() + 1);
        FUZZ_CHECK(after.back() == json("\xE2\x82\xAC\xE4\xB8\xAD"));
        doc.RemoveMembers(2);
        FUZZ_CHECK(doc.LastError() == Text());
        FUZZ_CHECK(tamlo::IsWellFormedJson(doc.GetJsonText()));
        CheckHeldValue(doc);
    } else if (denoted.is_object()) {
        doc.SetMember(Text("tinyurl"), Text("http://t.cn/\x80"));
        FUZZ_CHECK(doc.LastError() == Text());
        FUZZ_CHECK(tamlo::IsWellFormedJson(doc.GetJsonText()));
        const json after = CheckHeldValue(doc);
        FUZZ_CHECK(after.is_object() && after.contains("tinyurl"));
        FUZZ_CHECK(after.at("tinyurl") == json("http://t.cn/\xE2\x82\xAC"));
        FUZZ_CHECK(doc.GetMember(Text("tinyurl")) == Text("http://t.cn/\x80"));
    }
    return 0;
}
