/*
 * Tests JsonDocument, which keeps a reply's text and answers each query by building "function
 * a(){var j=<text>;...}" through BuildScript and running it in an engine from its factory. The
 * result comes back as code page 936 text, and the status is read through LastError. Each query
 * replaces the document's engine. A copy shares the engine until its own next query, and Destroy
 * releases the engine and clears the text. The status belongs to the calling thread, not to a
 * document.
 */
#include "json/json_document.h"

#include <gtest/gtest.h>

#include "text/user_texts.h"
#include "text_printer.h"

#include <memory>
#include <ostream>
#include <string>

namespace tamlo {
namespace {

// The status texts come through GbkText, so they compare byte for byte with what LastError
// returns.
const Text kException(GbkText(UserText::ScriptException));
const Text kMismatch(GbkText(UserText::ScriptResultMismatch));
const Text kNoEngine(GbkText(UserText::ScriptNoEngine));

// result is the expected text of GetMember; status is the expected LastError afterwards, empty on
// success.
struct MemberCase {
    const char* name;
    std::string reply;  // code page 936
    std::string member;
    std::string result;
    Text status;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const MemberCase& row, std::ostream* out) { *out << row.name; }

class GetMemberTest : public testing::TestWithParam<MemberCase> {};

TEST_P(GetMemberTest, AnswersWithTextAndStatus)
{
    const MemberCase& c = GetParam();
    JsonDocument doc;
    // A second argument of 0 keeps the reply's bytes as given, without any UTF-8 conversion.
    doc.Load(Text(c.reply), 0);
    EXPECT_EQ(doc.GetMember(Text(c.member)).Str(), c.result);
    EXPECT_EQ(doc.LastError(), c.status);
    EXPECT_EQ(doc.GetJsonText().Str(), c.reply);  // a query never changes the text
}

// A missing member answers empty text with an empty status, but null gives the mismatch status. A
// path through a missing member throws. An exponent too large for a double becomes Infinity rather
// than an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetMemberTest,
    testing::Values(
        MemberCase{"StringMember", "{\"status\":0,\"tinyurl\":\"http://dwz.cn/abc\"}", "tinyurl", "http://dwz.cn/abc",
                   Text()},
        MemberCase{"EscapedSlash", "{\"tinyurl\":\"http:\\/\\/t.cn\\/x\"}", "tinyurl", "http://t.cn/x", Text()},
        MemberCase{"ChineseMember", "{\"err_msg\":\"\xD6\xD0\xCE\xC4 ok\"}", "err_msg", "\xD6\xD0\xCE\xC4 ok", Text()},
        MemberCase{"UnicodeEscapeToGbk", "{\"m\":\"\\u4e2d\"}", "m", "\xD6\xD0", Text()},
        MemberCase{"Number", "{\"status\":3}", "status", "3", Text()},
        MemberCase{"ExponentAtTheEngineLimit", "{\"n\":1e10000000,\"m\":-1e-10000000}", "n", "Infinity", Text()},
        MemberCase{"NestedPath", "{\"data\":{\"url\":\"u\"}}", "data.url", "u", Text()},
        MemberCase{"Index", "{\"list\":[\"p\",\"q\"]}", "list[1]", "q", Text()},
        MemberCase{"Missing", "{\"url\":\"u\"}", "tinyurl", "", Text()},
        MemberCase{"Null", "{\"tinyurl\":null}", "tinyurl", "", kMismatch},
        MemberCase{"ThroughMissingMember", "{}", "a.b", "", kException},
        MemberCase{"EmptyMember", "{}", "", "", kException},
        MemberCase{"HtmlReply", "<html><body>502 Bad Gateway</body></html>", "tinyurl", "", kException},
        MemberCase{"EmptyReply", "", "tinyurl", "", kException}),
    [](const testing::TestParamInfo<MemberCase>& param) { return std::string(param.param.name); });

// Before any Load there is no text, so the script has nothing to parse and the query fails with
// the exception status.
TEST(JsonDocumentTest, GetMemberBeforeLoad)
{
    JsonDocument doc;
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text());
    EXPECT_EQ(doc.LastError(), kException);
    EXPECT_EQ(doc.GetJsonText(), Text());
}

// Only 1 converts from UTF-8; 0 and 2 both leave the bytes untouched.
TEST(JsonDocumentTest, LoadFromUtf8ConvertsOnlyWhenAskedWithOne)
{
    const Text utf8("{\"m\":\"\xE4\xB8\xAD\xE6\x96\x87\"}");
    JsonDocument doc;
    doc.Load(utf8, 1);
    EXPECT_EQ(doc.GetJsonText().Str(), "{\"m\":\"\xD6\xD0\xCE\xC4\"}");
    EXPECT_EQ(doc.GetMember(Text("m")).Str(), "\xD6\xD0\xCE\xC4");
    doc.Load(utf8, 0);
    EXPECT_EQ(doc.GetJsonText(), utf8);
    doc.Load(utf8, 2);
    EXPECT_EQ(doc.GetJsonText(), utf8);
}

TEST(JsonDocumentTest, LoadTwiceKeepsTheSecond)
{
    JsonDocument doc;
    doc.Load(Text("{\"a\":1}"));
    doc.Load(Text("{\"a\":2}"));
    EXPECT_EQ(doc.GetJsonText(), Text("{\"a\":2}"));
    EXPECT_EQ(doc.GetMember(Text("a")), Text("2"));
}

TEST(JsonDocumentTest, LoadBytesStopsAtAZeroByte)
{
    JsonDocument doc;
    // The explicit length of 15 lets the zero byte and what follows reach LoadBytes, which must
    // keep only the part before it.
    doc.LoadBytes(Bytes(std::string("{\"a\":1}\0{\"b\":2}", 15)), 0);
    EXPECT_EQ(doc.GetJsonText(), Text("{\"a\":1}"));
    doc.LoadBytes(Bytes(std::string("[\"\xE4\xB8\xAD\"]\0x", 9)), 1);
    EXPECT_EQ(doc.GetJsonText().Str(), "[\"\xD6\xD0\"]");
}

TEST(JsonDocumentTest, BuildScriptTemplates)
{
    JsonDocument doc;
    doc.Load(Text("{\"a\":1}"));
    // BuildScript puts the member path straight after "j." without checking it; an empty member
    // yields "return j.;".
    EXPECT_EQ(doc.BuildScript(Text("tinyurl")), Text("function a(){var j={\"a\":1};return j.tinyurl;}"));
    // A body replaces the whole "return j.<member>;" part, so the member passed with it is
    // ignored.
    EXPECT_EQ(doc.BuildScript(Text("ignored"), Text("return 1;")), Text("function a(){var j={\"a\":1};return 1;}"));
    EXPECT_EQ(doc.BuildScript(), Text("function a(){var j={\"a\":1};return j.;}"));
}

TEST(JsonDocumentTest, CopySharesTheEngineAndEachHolderReleasesItsOwn)
{
    auto doc = std::make_unique<JsonDocument>();
    doc->Load(Text("{\"a\":\"x\"}"));
    ASSERT_EQ(doc->GetMember(Text("a")), Text("x"));
    const std::weak_ptr<ScriptEngine> first = doc->Engine();
    // A count of 1 shows the document is the engine's only holder; the copy then raises it to 2.
    EXPECT_EQ(first.use_count(), 1);

    std::unique_ptr<JsonDocument> copy = doc->Copy();
    EXPECT_EQ(copy->Engine(), doc->Engine());
    EXPECT_EQ(first.use_count(), 2);
    EXPECT_EQ(copy->GetJsonText(), Text("{\"a\":\"x\"}"));

    // The next query on the copy replaces only the copy's engine.
    EXPECT_EQ(copy->GetMember(Text("a")), Text("x"));
    // The copy's query made the copy a fresh engine, leaving the original engine held by doc alone
    // again.
    EXPECT_NE(copy->Engine(), doc->Engine());
    EXPECT_EQ(first.use_count(), 1);
    const std::weak_ptr<ScriptEngine> second = copy->Engine();

    doc->Destroy();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(doc->GetJsonText(), Text());
    copy->Destroy();
    EXPECT_TRUE(second.expired());
}

TEST(JsonDocumentTest, EachQueryReplacesTheEngine)
{
    JsonDocument doc;
    // No engine exists until the first query; Load alone creates none.
    EXPECT_EQ(doc.Engine(), nullptr);
    doc.Load(Text("[1]"));
    doc.GetMember(Text("length"));
    const std::weak_ptr<ScriptEngine> first = doc.Engine();
    doc.GetMember(Text("length"));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(doc.Engine().use_count(), 1);
}

TEST(JsonDocumentTest, DestroyWithoutQueryHoldsNoEngine)
{
    JsonDocument doc;
    doc.Load(Text("[1]"));
    doc.Destroy();
    EXPECT_EQ(doc.Engine(), nullptr);
    EXPECT_EQ(doc.GetJsonText(), Text());
}

TEST(JsonDocumentTest, NoEngineAtAll)
{
    // A factory that returns no engine makes queries fail with the no-engine status. A copy keeps
    // the same factory and fails the same way.
    JsonDocument doc([] { return ScriptEngineRef(); });
    doc.Load(Text("{\"tinyurl\":\"u\"}"));
    EXPECT_EQ(doc.GetMember(Text("tinyurl")), Text());
    EXPECT_EQ(doc.LastError(), kNoEngine);
    EXPECT_EQ(doc.Copy()->GetMember(Text("tinyurl")), Text());
    EXPECT_EQ(doc.LastError(), kNoEngine);
}

TEST(JsonDocumentTest, FailedCreationKeepsThePreviousEngine)
{
    int created = 0;
    JsonDocument doc(
        [&created]() -> ScriptEngineRef { return created++ == 0 ? CreateScriptEngine() : ScriptEngineRef(); });
    doc.Load(Text("{\"a\":\"one\"}"));
    ASSERT_EQ(doc.GetMember(Text("a")), Text("one"));
    const ScriptEngine* first = doc.Engine().get();
    doc.Load(Text("{\"a\":\"two\"}"));
    EXPECT_EQ(doc.GetMember(Text("a")), Text("two"));  // procedure a defined anew
    EXPECT_EQ(doc.Engine().get(), first);
}

// Overrides are honoured by the operations that call them.
class WrappingDocument : public JsonDocument {
public:
    void Load(const Text& source, int fromUtf8) override
    {
        // Wraps every loaded text, so LoadBytes, which reaches Load through the virtual call,
        // stores the wrapped form.
        JsonDocument::Load(Text("{\"wrapped\":" + source.Str() + "}"), fromUtf8);
    }
    Text BuildScript(const Text& member, const Text& body) const override
    {
        lastBody = body;
        // GetMember passes an empty body, and only then is the path rewritten under "wrapped".
        // MemberCount passes its counting loop as the body, so its member is left alone.
        if (body.IsEmpty()) {
            return JsonDocument::BuildScript(Text("wrapped." + member.Str()), body);
        }
        return JsonDocument::BuildScript(member, body);
    }
    mutable Text lastBody;
};

TEST(JsonDocumentTest, OverridesOfLoadAndBuildScriptAreHonoured)
{
    WrappingDocument doc;
    JsonDocument& base = doc;
    base.LoadBytes(Bytes(std::string_view("{\"url\":\"u\"}")));
    EXPECT_EQ(base.GetJsonText(), Text("{\"wrapped\":{\"url\":\"u\"}}"));
    EXPECT_EQ(base.GetMember(Text("url")), Text("u"));
    EXPECT_EQ(base.MemberCount(Text("wrapped")), 1);
    // MemberCount's body counts the keys of j["wrapped"] with for-in; {"url":"u"} has one key,
    // hence 1.
    EXPECT_EQ(doc.lastBody, Text("var aaa=0;for(var one in j[\"wrapped\"]){var aaa=aaa+1;}return aaa;"));
}

// Code page 936 writes the euro sign as the one byte 0x80; the converter,
// the gate and the engine must all read it so.
TEST(JsonDocumentTest, EuroSignAnswersBothWaysAndAfterAnEdit)
{
    const Text euro("\x80");
    JsonDocument doc;
    doc.Load(Text("[\"\xE2\x82\xAC\"]"), 1);
    EXPECT_EQ(doc.GetJsonText(), Text("[\"\x80\"]"));
    EXPECT_EQ(doc.GetMember(Text("length")), Text("1"));
    EXPECT_EQ(doc.LastError(), Text());
    EXPECT_EQ(doc.MemberCount(Text("0")), 1);  // the one character of its string
    doc.Load(Text("{\"p\":\"\xE2\x82\xAC\"}"), 1);
    EXPECT_EQ(doc.GetMember(Text("p")), euro);
    EXPECT_EQ(doc.LastError(), Text());

    // The literal is split after \x80 because \x805 would be read as a single hex escape. The
    // price is then the two bytes 0x80 and '5'.
    doc.Load(Text("{\"price\":\"\x80"
                  "5\",\"sign\":\"\\u20ac\"}"),
             0);
    EXPECT_EQ(doc.GetMember(Text("price")), Text("\x80"
                                                 "5"));
    EXPECT_EQ(doc.GetMember(Text("sign")), euro);

    // The stored result of an edit is read back by the same gate.
    EXPECT_EQ(doc.SetMember(Text("more"), euro), Text("{\"price\":\"\x80"
                                                      "5\",\"sign\":\"\x80\",\"more\":\"\x80\"}"));
    EXPECT_EQ(doc.LastError(), Text());
    EXPECT_EQ(doc.GetMember(Text("more")), euro);
    EXPECT_EQ(doc.LastError(), Text());
    // The price counts as two characters, which shows the euro byte is read as one character, not
    // as the start of a two-byte pair.
    EXPECT_EQ(doc.MemberCount(Text("price")), 2);
}

TEST(JsonDocumentTest, StatusBelongsToTheThreadNotTheDocument)
{
    JsonDocument failing;
    JsonDocument other;
    failing.GetMember(Text("a"));
    // The status was set by a query on another document, yet other reports it, because the status
    // is kept per thread.
    EXPECT_EQ(other.LastError(), kException);
}

}  // namespace
}  // namespace tamlo
