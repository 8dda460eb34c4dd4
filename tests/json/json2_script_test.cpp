/*
 * Tests Json2Script, a JSON polyfill held as script text, by pasting it into procedure a of a
 * fresh engine and reading back what its stringify and parse give. Inside that procedure the
 * polyfill's JSON shadows the engine's own, which is what every table row relies on. At global
 * scope the engine's JSON object is reused, and its existing stringify stays. Results arrive
 * converted to code page 936, and CallStatus reports the script exception when parse throws.
 */
#include "json/json2_script.h"

#include <gtest/gtest.h>

#include "text_printer.h"

#include <ostream>
#include <string>

#include "json/script_engine.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

// Runs the polyfill inside procedure a, as the editing scripts do, after
// `setup`, and returns the value of `expression`.
Text RunWithJson2(const std::string& setup, const std::string& expression)
{
    // A new engine per call, so no definition made by an earlier row leaks into the next one.
    const ScriptEngineRef engine = CreateScriptEngine();
    EngineSetLanguage(engine, Text("JavaScript"));
    // setup runs before the polyfill's code, so a row can change the environment the polyfill sees
    // when it defines its functions.
    EngineAddCode(engine, Text("function a(){" + setup + Json2Script + "return " + expression + ";}"));
    // Running a gives the expression's value as text; when the script throws, the text is empty
    // and CallStatus holds the exception.
    return EngineRun(engine, Text("a"));
}

struct StringifyCase {
    const char* name;
    std::string setup;
    std::string expression;
    std::string expected;  // code page 936
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const StringifyCase& row, std::ostream* out) { *out << row.name; }

class Json2StringifyTest : public testing::TestWithParam<StringifyCase> {};

TEST_P(Json2StringifyTest, GivesExactText)
{
    const StringifyCase& c = GetParam();
    // An empty status afterwards shows the expression ran without a script exception, not merely
    // that the text matched.
    EXPECT_EQ(RunWithJson2(c.setup, c.expression).Str(), c.expected);
    EXPECT_EQ(CallStatus(), Text());
}

// With the engine's Date.prototype.toJSON gone, the polyfill defines its own, whose output drops
// the milliseconds. That tells the two apart: EngineDate keeps .000Z, while PolyfillDate ends in
// 05Z and turns an invalid date into null.
const char* const kNoDateToJson = "delete Date.prototype.toJSON;";

// UndefinedValue expects empty text because stringify(undefined) returns undefined, which comes
// back from the engine as nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Json2StringifyTest,
    testing::Values(
        StringifyCase{"NestedCompact", "", "JSON.stringify({a:[1,'x',null,true,{}],b:{c:[]},d:-0.5})",
                      "{\"a\":[1,\"x\",null,true,{}],\"b\":{\"c\":[]},\"d\":-0.5}"},
        StringifyCase{"ShortEscapes", "", "JSON.stringify('q\"b\\\\s/\\b\\f\\n\\r\\t')",
                      "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\""},
        StringifyCase{"ControlCharacters", "", "JSON.stringify('\\u0000\\u0001\\u001f ')",
                      "\"\\u0000\\u0001\\u001f \""},
        // These the engine's own JSON.stringify leaves alone: proof that the
        // polyfill's JSON shadows it.
        StringifyCase{"Json2ExtraEscapes", "",
                      "JSON.stringify('"
                      "\\u007f\\u009f\\u00ad\\u0600\\u0604\\u070f\\u17b4\\u17b5\\u200c\\u2028\\u2029\\u202f\\u2060\\u20"
                      "6f\\ufeff\\ufff0\\uffff')",
                      "\"\\u007f\\u009f\\u00ad\\u0600\\u0604\\u070f\\u17b4\\u17b5\\u200c\\u2028\\u2029\\u202f\\u2060\\u"
                      "206f\\ufeff\\ufff0\\uffff\""},
        StringifyCase{"ChineseUnescaped", "", "JSON.stringify({'\xD6\xD0':'\xCE\xC4'})", "{\"\xD6\xD0\":\"\xCE\xC4\"}"},
        StringifyCase{"NonFiniteIsNull", "", "JSON.stringify([1/0,-1/0,0/0,1e21])", "[null,null,null,1e+21]"},
        StringifyCase{"SkippedMembers", "", "JSON.stringify({a:undefined,b:function(){},c:1})", "{\"c\":1}"},
        StringifyCase{"HolesInArraysAreNull", "", "JSON.stringify([undefined,function(){}])", "[null,null]"},
        StringifyCase{"OnlyOwnMembers", "",
                      "JSON.stringify((function(){function T(){this.o=1;}T.prototype.p=2;return new T();})())",
                      "{\"o\":1}"},
        StringifyCase{"EngineDate", "", "JSON.stringify([new Date(Date.UTC(2020,0,2,3,4,5))])",
                      "[\"2020-01-02T03:04:05.000Z\"]"},
        StringifyCase{"PolyfillDate", kNoDateToJson,
                      "JSON.stringify([new Date(Date.UTC(2020,0,2,3,4,5,678)),new Date(NaN)])",
                      "[\"2020-01-02T03:04:05Z\",null]"},
        StringifyCase{"PolyfillBoxedPrimitives", kNoDateToJson,
                      "JSON.stringify([new String('s'),new Number(2),new Boolean(false)])", "[\"s\",2,false]"},
        StringifyCase{"ReplacerFunction", "", "JSON.stringify({a:1,b:2},function(k,v){return k==='a'?undefined:v;})",
                      "{\"b\":2}"},
        StringifyCase{"ReplacerList", "", "JSON.stringify({a:1,b:2,c:3},['c','a'])", "{\"c\":3,\"a\":1}"},
        StringifyCase{"Indent", "", "JSON.stringify({a:[1,{}]},null,2)", "{\n  \"a\": [\n    1,\n    {}\n  ]\n}"},
        StringifyCase{"UndefinedValue", "", "JSON.stringify(undefined)", ""},
        StringifyCase{"ParseRoundTrip", "",
                      "JSON.stringify(JSON.parse(' {\"a\" : [1, -2.5e1, \"\\\\u4e2d\\\\/\", true, null]} '))",
                      "{\"a\":[1,-25,\"\xD6\xD0/\",true,null]}"},
        StringifyCase{
            "ParseReviver", "",
            "JSON.stringify(JSON.parse('{\"a\":1,\"b\":[2]}',function(k,v){return typeof v==='number'?v*10:v;}))",
            "{\"a\":10,\"b\":[20]}"}),
    [](const testing::TestParamInfo<StringifyCase>& param) { return std::string(param.param.name); });

// Each text sits inside a single-quoted script literal, so the last row's four backslashes reach
// parse as the JSON string "\x41", whose escape JSON lacks. Every row, from an unquoted name to
// trailing text, must make parse throw.
TEST(Json2ParseTest, RejectsWhatIsNotJson)
{
    for (const char* text : {"{a:1}", "[1,]", "'x'", "01", "[1] x", "\"\\\\x41\""}) {
        EXPECT_EQ(RunWithJson2("", std::string("JSON.parse('") + text + "')"), Text()) << text;
        EXPECT_EQ(CallStatus(), GbkText(UserText::ScriptException)) << text;
    }
}

TEST(Json2ScriptTest, KeepsFunctionsThatAlreadyExist)
{
    // At global scope `var JSON` names the engine's own JSON, whose
    // stringify stays: it leaves U+00AD unescaped (and GBK lacks it).
    const ScriptEngineRef engine = CreateScriptEngine();
    EngineSetLanguage(engine, Text("JavaScript"));
    // The polyfill runs at global scope here, and procedure a then calls whatever JSON.stringify
    // it left in place.
    EngineAddCode(engine, Text(std::string(Json2Script) + "function a(){return JSON.stringify('\\u00ad');}"));
    EXPECT_EQ(EngineRun(engine, Text("a")).Str(), "\"?\"");
}

}  // namespace
}  // namespace tamlo
