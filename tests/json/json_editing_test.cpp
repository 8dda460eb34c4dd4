/*
 * Table-driven tests of JsonDocument's editing operations. Each EditTest row loads a text, runs
 * one edit through the AddMember, RemoveMembers or SetMember wrappers, and checks three things:
 * the returned text, the text stored afterwards and LastError. RefusalTest checks that
 * RemoveMembers rejects a negative start or count with its own message and leaves the document
 * untouched. MemberCountTest checks counts and statuses without the stored text changing.
 * ScriptBodyTest subclasses JsonDocument to capture the exact script body each operation hands to
 * BuildScript. Every test builds a fresh document per row, so no state carries from one case to
 * the next.
 */
#include <gtest/gtest.h>

#include "text_printer.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "json/json2_script.h"
#include "json/json_document.h"
#include "text/user_texts.h"

namespace tamlo {
namespace {

// Status expected in LastError whenever the edit script fails, including when the loaded text is
// not JSON; rows compare it by equality.
const Text kException(GbkText(UserText::ScriptException));
// Returned by RemoveMembers itself when start is negative, so RefusalTest compares it against the
// return value rather than LastError.
const Text kBadStart("JsonMod:\xbf\xaa\xca\xbc\xce\xbb\xd6\xc3\xb4\xed\xce\xf3");  // JsonMod:开始位置错误
// Returned the same way when count is negative.
const Text kBadCount("JsonMod:\xc9\xbe\xb3\xfd\xb8\xf6\xca\xfd\xb4\xed\xce\xf3");  // JsonMod:删除个数错误

// One row: initial is loaded, edit runs on the document, result is compared with the returned
// Str(), stored with GetJsonText() and status with LastError(). name becomes the gtest parameter
// name, so it must be unique and made only of letters, digits and underscores.
struct EditCase {
    const char* name;
    std::string initial;
    std::function<Text(JsonDocument&)> edit;
    std::string result;
    // For every failing row this equals initial, showing that a failed edit leaves the stored text
    // as loaded.
    std::string stored;
    Text status;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }

class EditTest : public testing::TestWithParam<EditCase> {};

// LastError is read only after the edit, so it reflects the edit and not the Load.
TEST_P(EditTest, ReturnsAndStores)
{
    const EditCase& c = GetParam();
    JsonDocument doc;
    doc.Load(Text(c.initial));
    EXPECT_EQ(c.edit(doc).Str(), c.result);
    EXPECT_EQ(doc.GetJsonText().Str(), c.stored);
    EXPECT_EQ(doc.LastError(), c.status);
}

// where 0 appends and 1 puts the value at the front (push versus unshift in ScriptBodyTest); with
// an empty path the value itself is the array.
Text Add(JsonDocument& d, const char* path, const char* value, int where = 0)
{
    return d.AddMember(Text(path), Text(value), where);
}

// kind 1 pops and kind 2 shifts, ignoring start, count and items; other kinds seen here (0, 3, 7)
// splice at start, remove count elements and insert items, skipping empty Texts.
Text Remove(JsonDocument& d, int kind, const char* path, int start = 0, int count = 0,
            const std::vector<Text>& items = {})
{
    return d.RemoveMembers(kind, Text(path), start, count, items);
}

// A nonzero raw puts value into the script as a literal (5 stays a number); raw 0 writes it as a
// quoted string.
Text Set(JsonDocument& d, const char* path, const char* value, int raw)
{
    return d.SetMember(Text(path), Text(value), raw);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTest,
    testing::Values(
        EditCase{"AddToValueItself", "[1,2]", [](JsonDocument& d) { return Add(d, "", "3"); }, "[1,2,3]", "[1,2,3]",
                 Text()},
        EditCase{"AddWithWhereOneAndEmptyPathStillAppends", "[1,2]", [](JsonDocument& d) { return Add(d, "", "3", 1); },
                 "[1,2,3]", "[1,2,3]", Text()},
        EditCase{"AddAtFront", "{\"list\":[1,2]}", [](JsonDocument& d) { return Add(d, "list", "3", 1); },
                 "{\"list\":[3,1,2]}", "{\"list\":[3,1,2]}", Text()},
        EditCase{"AddQuotedString", "{ \"list\" : [1] }", [](JsonDocument& d) { return Add(d, "list", "\"x\""); },
                 "{\"list\":[1,\"x\"]}", "{\"list\":[1,\"x\"]}", Text()},
        EditCase{"AddChinese", "[]", [](JsonDocument& d) { return Add(d, "", "{\"k\":\"\xD6\xD0\"}"); },
                 "[{\"k\":\"\xD6\xD0\"}]", "[{\"k\":\"\xD6\xD0\"}]", Text()},
        EditCase{"AddToNonArray", "{\"a\":1}", [](JsonDocument& d) { return Add(d, "a", "3"); }, "", "{\"a\":1}",
                 kException},
        EditCase{"AddInvalidValue", "[1]", [](JsonDocument& d) { return Add(d, "", "3,"); }, "", "[1]", kException},
        EditCase{"AddToNotJson", "[1,", [](JsonDocument& d) { return Add(d, "", "3"); }, "", "[1,", kException},
        EditCase{"RemoveLast", "[1,2,3]", [](JsonDocument& d) { return Remove(d, 1, ""); }, "[1,2]", "[1,2]", Text()},
        EditCase{"RemoveFirst", "[1,2,3]", [](JsonDocument& d) { return Remove(d, 2, ""); }, "[2,3]", "[2,3]", Text()},
        EditCase{"RemoveLastOfPath", "{\"a\":{\"b\":[1,2]}}", [](JsonDocument& d) { return Remove(d, 1, "a.b"); },
                 "{\"a\":{\"b\":[1]}}", "{\"a\":{\"b\":[1]}}", Text()},
        EditCase{"PopIgnoresNegativeStartAndCount", "[1,2,3]",
                 [](JsonDocument& d) { return Remove(d, 1, "", -1, -1, {Text("x(")}); }, "[1,2]", "[1,2]", Text()},
        EditCase{"SpliceSkipsEmptyItems", "[1,2,3]",
                 [](JsonDocument& d) {
                     // Splice at index 1 removing one element and inserting 9; the empty Text is
                     // dropped, so [1,2,3] becomes [1,9,3].
                     return Remove(d, 3, "", 1, 1, {Text("9"), Text()});
                 },
                 "[1,9,3]", "[1,9,3]", Text()},
        EditCase{"SpliceOfPath", "{\"l\":[1,2,3]}",
                 [](JsonDocument& d) {
                     // Kind 0 also splices: start 0 and count 2 replace 1 and 2 with "a" and an
                     // empty array, keeping 3.
                     return Remove(d, 0, "l", 0, 2, {Text("\"a\""), Text("[]")});
                 },
                 "{\"l\":[\"a\",[],3]}", "{\"l\":[\"a\",[],3]}", Text()},
        EditCase{"SpliceOfNonArray", "{\"l\":1}", [](JsonDocument& d) { return Remove(d, 3, "l", 0, 1); }, "",
                 "{\"l\":1}", kException},
        EditCase{"SetPlainText", "{}", [](JsonDocument& d) { return Set(d, "a", "x", 0); }, "{\"a\":\"x\"}",
                 "{\"a\":\"x\"}", Text()},
        EditCase{"SetRawNumber", "{}", [](JsonDocument& d) { return Set(d, "a", "5", 1); }, "{\"a\":5}", "{\"a\":5}",
                 Text()},
        EditCase{"SetRawObject", "{\"a\":1}", [](JsonDocument& d) { return Set(d, "b", "{\"c\":[true]}", 1); },
                 "{\"a\":1,\"b\":{\"c\":[true]}}", "{\"a\":1,\"b\":{\"c\":[true]}}", Text()},
        // The result "[]" equals the value: returned, not stored.
        EditCase{"SetWhoseResultEqualsValue", " [ ] ", [](JsonDocument& d) { return Set(d, "p", "[]", 0); }, "[]",
                 " [ ] ", Text()},
        EditCase{"SetWhoseResultDiffers", " [ ] ", [](JsonDocument& d) { return Set(d, "p", "x", 0); }, "[]", "[]",
                 Text()},
        EditCase{"SetThroughMissingMember", "{}", [](JsonDocument& d) { return Set(d, "a.b", "x", 0); }, "", "{}",
                 kException},
        EditCase{"SetEmptyPath", "{}", [](JsonDocument& d) { return Set(d, "", "x", 0); }, "", "{}", kException}),
    [](const testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

// start and count go straight to RemoveMembers; message is the Text it must return.
struct RefusalCase {
    const char* name;
    int start;
    int count;
    Text message;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, RefusesWithoutRunning)
{
    const RefusalCase& c = GetParam();
    JsonDocument doc;
    doc.Load(Text("[1,2,3]"));
    // Puts an error in LastError first, so the empty status checked at the end shows the refused
    // call did not leave that earlier error in place.
    doc.GetMember(Text("x.y"));  // leaves "发现异常" behind
    // Kind 3 on the whole value with item 9; the refusal message is the return value, and the
    // stored text must stay [1,2,3].
    EXPECT_EQ(doc.RemoveMembers(3, Text(), c.start, c.count, {Text("9")}), c.message);
    EXPECT_EQ(doc.GetJsonText(), Text("[1,2,3]"));
    // The language was chosen on a new engine; nothing was added or run.
    EXPECT_EQ(doc.LastError(), Text());
}

// StartWinsOverCount shows start is checked before count: with both negative, only the start
// message comes back.
INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest,
                         testing::Values(RefusalCase{"NegativeStart", -1, 1, kBadStart},
                                         RefusalCase{"NegativeCount", 0, -1, kBadCount},
                                         RefusalCase{"StartWinsOverCount", -1, -1, kBadStart}),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                             return std::string(param.param.name);
                         });

// path is handed to MemberCount on json; count and status are the expected result and LastError.
struct CountCase {
    const char* name;
    std::string json;
    std::string path;
    int count;
    Text status;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const CountCase& row, std::ostream* out) { *out << row.name; }

class MemberCountTest : public testing::TestWithParam<CountCase> {};

// Comparing GetJsonText with the loaded json afterwards shows counting never rewrites the
// document.
TEST_P(MemberCountTest, CountsWithoutStoring)
{
    const CountCase& c = GetParam();
    JsonDocument doc;
    doc.Load(Text(c.json));
    EXPECT_EQ(doc.MemberCount(Text(c.path)), c.count);
    EXPECT_EQ(doc.LastError(), c.status);
    EXPECT_EQ(doc.GetJsonText().Str(), c.json);
}

// Holds both a member a and a member literally named "a." next to it, so a trailing-dot path can
// be told apart: a has 2 members, a. has 3, a.b has 2 and the whole object has 3 (a, a. and list).
const char* const kDotted =
    "{\"a\":{\"b\":{\"x\":1,\"y\":2},\"c\":1},\"a.\":{\"p\":1,\"q\":2,\"r\":3},\"list\":[1,2,3]}";

// A missing member, or a missing last part, counts 0 with no error, while malformed dotted paths
// count 0 and report kException. A string counts its characters ("abcd" gives 4), as for-in does
// over a string.
INSTANTIATE_TEST_SUITE_P(Cases, MemberCountTest,
                         testing::Values(CountCase{"List", kDotted, "list", 3, Text()},
                                         CountCase{"TwoParts", kDotted, "a.b", 2, Text()},
                                         CountCase{"Missing", kDotted, "nothing", 0, Text()},
                                         CountCase{"MissingLastPart", kDotted, "a.zz", 0, Text()},
                                         CountCase{"AdjacentDots", kDotted, "a..b", 0, kException},
                                         CountCase{"LeadingDot", kDotted, ".a", 0, kException},
                                         CountCase{"TrailingDotNamesTheWholePath", kDotted, "a.", 3, Text()},
                                         CountCase{"EmptyPathCountsTheValue", kDotted, "", 3, Text()},
                                         CountCase{"StringCountsCharacters", "{\"s\":\"abcd\"}", "s", 4, Text()},
                                         CountCase{"NotJson", "{list:[1]}", "list", 0, kException}),
                         [](const testing::TestParamInfo<CountCase>& param) { return std::string(param.param.name); });

// Records the body each operation hands to BuildScript.
class RecordingDocument : public JsonDocument {
public:
    // Records the body and then delegates, so the real script still runs; ScriptBodyTest expects
    // exactly one call per operation.
    Text BuildScript(const Text& member, const Text& body) const override
    {
        bodies.push_back(body.Str());
        return JsonDocument::BuildScript(member, body);
    }
    // mutable because BuildScript is const.
    mutable std::vector<std::string> bodies;
};

struct BodyCase {
    const char* name;
    std::function<void(JsonDocument&)> edit;
    std::string body;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const BodyCase& row, std::ostream* out) { *out << row.name; }

class ScriptBodyTest : public testing::TestWithParam<BodyCase> {};

// The loaded text has l as an array and a.b as an object, so every operation below reaches its
// script.
TEST_P(ScriptBodyTest, BuildsExactBody)
{
    RecordingDocument doc;
    doc.Load(Text("{\"l\":[1],\"a\":{\"b\":{}}}"));
    GetParam().edit(doc);
    // ASSERT stops the test before bodies[0] is read when the count is wrong.
    ASSERT_EQ(doc.bodies.size(), 1u);
    EXPECT_EQ(doc.bodies[0], GetParam().body);
}

// Every edit body starts with this script text; counting bodies do not.
const std::string kJson2 = Json2Script;
// Edit bodies end by stringifying j and returning the text, which becomes the operation's result;
// counting bodies return a number instead.
const std::string kTail = "var text1 = JSON.stringify(j);return text1;";

// Counting bodies show how paths are split: a single part indexes j by bracket; more parts bind ja
// to the dotted chain of all but the last and bracket the last; a trailing dot keeps the whole
// path as one bracketed name; adjacent dots pass into the chain as written, giving j.a., which
// cannot parse and matches the kException seen in MemberCountTest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptBodyTest,
    testing::Values(
        BodyCase{"AddEnd", [](JsonDocument& d) { Add(d, "l", "3"); }, kJson2 + "var text=3;j.l.push(text);" + kTail},
        BodyCase{"AddFront", [](JsonDocument& d) { Add(d, "l", "3", 1); },
                 kJson2 + "var text=3;j.l.unshift(text);" + kTail},
        BodyCase{"AddValueItself", [](JsonDocument& d) { Add(d, "", "3", 1); },
                 kJson2 + "var text=3;j.push(text);" + kTail},
        BodyCase{"Pop", [](JsonDocument& d) { Remove(d, 1, ""); }, kJson2 + "j.pop();" + kTail},
        BodyCase{"ShiftOfPath", [](JsonDocument& d) { Remove(d, 2, "l"); }, kJson2 + "j.l.shift();" + kTail},
        BodyCase{"Splice",
                 [](JsonDocument& d) {
                     // Kind 7 splices too: start 1, count 0, items 9 and 8 with the empty one
                     // dropped, giving splice(1,0,9,8).
                     Remove(d, 7, "l", 1, 0, {Text("9"), Text(), Text("8")});
                 },
                 kJson2 + "j.l.splice(1,0,9,8);" + kTail},
        BodyCase{"SpliceValueItself", [](JsonDocument& d) { Remove(d, 3, "", 0, 1); },
                 kJson2 + "j.splice(0,1);" + kTail},
        BodyCase{"SetRaw", [](JsonDocument& d) { Set(d, "a.b", "5", 1); }, kJson2 + "j.a.b=5;" + kTail},
        BodyCase{"SetPlain", [](JsonDocument& d) { Set(d, "a.b", "x", 0); }, kJson2 + "j.a.b=\"x\";" + kTail},
        BodyCase{"CountOnePart", [](JsonDocument& d) { d.MemberCount(Text("l")); },
                 "var aaa=0;for(var one in j[\"l\"]){var aaa=aaa+1;}return aaa;"},
        BodyCase{"CountThreeParts", [](JsonDocument& d) { d.MemberCount(Text("a.b.c")); },
                 "var ja=j.a.b;var aaa=0;for(var one in ja[\"c\"]){var aaa=aaa+1;}return aaa;"},
        BodyCase{"CountTrailingDot", [](JsonDocument& d) { d.MemberCount(Text("a.")); },
                 "var aaa=0;for(var one in j[\"a.\"]){var aaa=aaa+1;}return aaa;"},
        BodyCase{"CountAdjacentDots", [](JsonDocument& d) { d.MemberCount(Text("a..b")); },
                 "var ja=j.a.;var aaa=0;for(var one in ja[\"b\"]){var aaa=aaa+1;}return aaa;"}),
    [](const testing::TestParamInfo<BodyCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tamlo
