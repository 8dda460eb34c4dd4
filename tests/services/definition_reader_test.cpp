// Definition files as users save them, in both template syntaxes, and one
// refused for each reason with what the user is told.

#include "services/definition_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace tamlo {
namespace {

// Gives the upper-case name of each RequestMethod so Summary can be checked against fixed text.
// The "?" after the switch is returned only for a value that none of the cases names.
const char* MethodName(RequestMethod method)
{
    switch (method) {
    case RequestMethod::Get: return "GET";
    case RequestMethod::Post: return "POST";
    case RequestMethod::Put: return "PUT";
    case RequestMethod::Patch: return "PATCH";
    case RequestMethod::Delete: return "DELETE";
    }
    return "?";
}

// Gives short names for the body kinds, not the spellings used in files such as "FormURLEncoded",
// so the expected summaries stay short.
const char* BodyName(RequestBody body)
{
    switch (body) {
    case RequestBody::None: return "none";
    case RequestBody::FormUrlEncoded: return "form";
    case RequestBody::MultipartFormData: return "multipart";
    case RequestBody::Json: return "json";
    case RequestBody::Xml: return "xml";
    }
    return "?";
}

// Joins pairs as name=value with a comma between them and no spaces. The comma is left off while
// text is still empty, which is only before the first pair. An empty list gives "", which is why
// the expected summaries show "params  |" with two spaces.
std::string Pairs(const std::vector<NamedTemplate>& pairs)
{
    std::string text;
    for (const NamedTemplate& pair : pairs) {
        text += (text.empty() ? "" : ",") + pair.name + "=" + WriteTemplate(pair.value);
    }
    return text;
}

// Every field of a definition on one line, templates in the brace syntax.
std::string Summary(const ServiceDefinition& read)
{
    // Arguments and data are written next to each other with nothing between them. In the accepted
    // cases at most one of the two is non-empty, so the result stays readable. An empty template
    // writes as "", which leaves the trailing "error " in most expected lines.
    return read.name + " | " + MethodName(read.method) + " " + WriteTemplate(read.requestUrl) + " | params " +
           Pairs(read.parameters) + " | headers " + Pairs(read.headers) + " | " + BodyName(read.body) + " " +
           Pairs(read.arguments) + WriteTemplate(read.data) + " | url " + WriteTemplate(read.url) + " | error " +
           WriteTemplate(read.errorMessage);
}

// One file the reader must accept, and the Summary line it must give.
struct AcceptedCase {
    const char* file;
    const char* summary;
};

// In the Shlink case the dollar placeholders come back in braces, and the Data's own braces come
// back as \{ and \}. The Form case has no RequestMethod, and its summary shows POST. Its
// "$regex:1|1$" is shown with the first RegexList entry written in place. Its Chinese prompt text
// passes through unchanged.
const AcceptedCase AcceptedCases[] = {
    // A self-hosted Shlink as such files are published: dollar syntax.
    {R"({"Version":"12.4.1","Name":"Shlink","DestinationType":"URLShortener","RequestMethod":"POST",
        "RequestURL":"https://s.example.org/rest/v3/short-urls","Headers":{"X-Api-Key":"k-1"},"Body":"JSON",
        "Data":"{\"longUrl\":\"$input$\"}","URL":"$json:shortUrl$"})",
     R"(Shlink | POST https://s.example.org/rest/v3/short-urls | params  | headers X-Api-Key=k-1 | json \{"longUrl":"{input}"\} | url {json:shortUrl} | error )"},
    // is.gd in the brace syntax: the whole reply is the address; no name, so its host.
    {R"({"Version":"15.0.0","DestinationType":"URLShortener, URLSharingService","RequestMethod":"GET",
        "RequestURL":"https://is.gd/create.php","Parameters":{"format":"simple","url":"{input}"}})",
     "is.gd | GET https://is.gd/create.php | params format=simple,url={input} | headers  | none  | url  | error "},
    // A byte order mark, names in another case, the address in the request's own query.
    {"\xEF\xBB\xBF"
     R"({"version":"13.7.0","destinationtype":"urlshortener","requestmethod":"get",
        "requesturl":"https://tinyurl.com/api-create.php?url=$input$","Name":"  TinyURL  "})",
     "TinyURL | GET https://tinyurl.com/api-create.php?url={input} | params  | headers  | none  | url  | error "},
    // A regex named by its place in RegexList, a form body, an error text.
    {R"({"Version":"13.0.0","Name":"Form","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:8080/new",
        "Body":"FormURLEncoded","Arguments":{"u":"$input$","k":"$prompt:密钥|none$"},
        "RegexList":["href=\"([^\"]+)\""],"URL":"$regex:1|1$","ErrorMessage":"$json:error$"})",
     R"x(Form | POST http://127.0.0.1:8080/new | params  | headers  | form u={input},k={prompt:密钥|none} | url {regex:href="([^"]+)"|1} | error {json:error})x"},
    // Fields the program has no use for are passed over, whatever they hold.
    {R"({"Version":"16.1.0","Name":"Kutt","DestinationType":"URLShortener","RequestURL":"https://kutt.it/api/v2/links",
        "Headers":{"X-API-KEY":"{prompt:API key}"},"Body":"JSON","Data":"\\{\"target\":\"{input}\"\\}",
        "URL":"{json:link}","ThumbnailURL":"{nonsense}","DeletionURL":7,"FileFormName":"file"})",
     R"(Kutt | POST https://kutt.it/api/v2/links | params  | headers X-API-KEY={prompt:API key} | json \{"target":"{input}"\} | url {json:link} | error )"},
};

// ASSERT_TRUE stops this test at the first file refused, showing the file and the reader's
// problem. Any later summary mismatches are not reached.
TEST(DefinitionReaderTest, ReadsPublishedShapesInBothSyntaxes)
{
    for (const AcceptedCase& testCase : AcceptedCases) {
        const DefinitionReading reading = ReadServiceDefinition(testCase.file);
        ASSERT_TRUE(reading.definition) << testCase.file << "\n" << reading.problem;
        // The whole line is compared, so a difference in any field shows up in one failure
        // message.
        EXPECT_EQ(Summary(*reading.definition), testCase.summary);
    }
}

// file is a std::string, not a const char*, so cases can be made by IsGdWith or as a long run of
// spaces.
struct RefusedCase {
    std::string file;
    const char* problem;  // how the problem starts
};

// A valid is.gd definition with one field replaced, added or taken away.
std::string IsGdWith(const std::string& fields)
{
    // The fields must begin with a comma, because they are appended after the Parameters object
    // and before the closing brace. When they repeat a key such as Version, the refused cases
    // expect the later value to be the one checked. A Version of "12.3.1" given this way is
    // reported even though "15.0.0" comes first.
    return R"({"Version":"15.0.0","Name":"is.gd","DestinationType":"URLShortener","RequestMethod":"GET",)"
           R"("RequestURL":"https://is.gd/create.php","Parameters":{"url":"{input}"})" +
           fields + "}";
}

TEST(DefinitionReaderTest, RefusesTheWholeFileAndSaysWhichFieldAndWhy)
{
    // The over-size file is MaxDefinitionBytes + 1 spaces, one byte past the limit. Replacing
    // Parameters with {"url":"x"} leaves no {input} anywhere, and the problem is reported against
    // RequestURL, not Parameters. The three host cases show that a placeholder host, an empty host
    // and a bad port or unclosed bracket each get their own message.
    const RefusedCase cases[] = {
        {"{", "不是有效的 JSON（第 2 个字节："},
        {"[]", "内容不是 JSON 对象"},
        {std::string(MaxDefinitionBytes + 1, ' '), "文件超过 1 MiB"},
        {R"({"Name":"x","DestinationType":"URLShortener","RequestURL":"https://a.b/?u={input}"})", "Version：缺少版本"},
        {IsGdWith(R"(,"Version":"12.3.1")"), "Version：版本 12.3.1 是旧版格式"},
        {IsGdWith(R"(,"Version":"fourteen")"), "Version：无法识别的版本 “fourteen”"},
        {IsGdWith(R"(,"Version":14)"), "Version：应为文字"},
        {IsGdWith(R"(,"DestinationType":"ImageUploader, FileUploader")"), "DestinationType：不是缩短网址的服务"},
        {IsGdWith(R"(,"RequestMethod":"FETCH")"), "RequestMethod：不认识的请求方法 “FETCH”"},
        {IsGdWith(R"(,"RequestURL":"ftp://is.gd/create")"), "RequestURL：应以 http:// 或 https:// 开头"},
        {IsGdWith(R"(,"RequestURL":"https://{input}/x")"), "RequestURL：主机名必须直接写出"},
        {IsGdWith(R"(,"RequestURL":"https:///x")"), "RequestURL：主机名必须直接写出"},
        {IsGdWith(R"(,"RequestURL":"https://a:b/x")"), "RequestURL：主机名或端口无效"},
        {IsGdWith(R"(,"RequestURL":"https://a:99999/x")"), "RequestURL：主机名或端口无效"},
        {IsGdWith(R"(,"RequestURL":"https://[::1/x")"), "RequestURL：主机名或端口无效"},
        {IsGdWith(R"(,"RequestURL":"https://is.gd/a b")"), "RequestURL：网址里不能有空白或控制字符"},
        {IsGdWith(R"(,"RequestURL":"")"), "RequestURL：缺少请求的网址"},
        {IsGdWith(R"(,"Parameters":{"url":5})"), "Parameters.url：应为文字"},
        {IsGdWith(R"(,"Parameters":["url"])"), "Parameters：应为对象"},
        {IsGdWith(R"(,"Parameters":{"url":"{json:a}"})"), "Parameters.url：请求里不能用回复的占位符"},
        {IsGdWith(R"(,"Parameters":{"url":"x"})"), "RequestURL：请求里没有 {input}"},
        {IsGdWith(R"(,"Headers":{"Bad Name":"x"})"), "Headers：请求头的名称 “Bad Name” 无效"},
        {IsGdWith(R"(,"Headers":{"X-A":"a\r\nInjected: 1"})"), "Headers.X-A：请求头的值不能含有换行或控制字符"},
        {IsGdWith(R"(,"Body":"Binary")"), "Body：Binary（上传文件）不能用于缩短网址"},
        {IsGdWith(R"(,"Body":"Zip")"), "Body：不认识的请求体类型 “Zip”"},
        {IsGdWith(R"(,"Arguments":{"a":"b"})"), "Arguments：只用于 FormURLEncoded 或 MultipartFormData"},
        {IsGdWith(R"(,"Body":"JSON")"), "Data：请求体为 JSON 或 XML 时不能为空"},
        {IsGdWith(R"(,"URL":"{inptu}")"), "URL：不认识的占位符 {inptu}"},
        {IsGdWith(R"(,"URL":"{xml:/a/b}")"), "URL：不支持占位符 {xml:…}（XPath）"},
        {IsGdWith(R"(,"ErrorMessage":"{json:a")"), "ErrorMessage：占位符 {json:… 没有用 } 结束"},
        {IsGdWith(R"x(,"RegexList":"a(b)")x"), "RegexList：应为文字的数组"},
        {IsGdWith(R"x(,"RegexList":["a(b"])x"), "RegexList：正则表达式在结尾处有误"},
        {IsGdWith(R"x(,"URL":"{regex:a(b|2}")x"), "URL：正则表达式"},
        {IsGdWith(R"x(,"URL":"{regex:a(b)|2}")x"), "URL：正则表达式里没有组 “2”"},
        {IsGdWith(R"x(,"URL":"{regex:a(?<x>b)|y}")x"), "URL：正则表达式里没有组 “y”"},
        {IsGdWith(R"(,"Name":"\u001b[31mred")"), "Name：名称不能含有控制字符"},
    };
    // Every case is checked even after one fails, since only EXPECT macros are used.
    for (const RefusedCase& testCase : cases) {
        const DefinitionReading reading = ReadServiceDefinition(testCase.file);
        // Only the first 200 characters of the file are shown, so the over-size case does not
        // flood the output with spaces.
        EXPECT_FALSE(reading.definition) << testCase.file.substr(0, 200);
        // rfind with start 0 returns 0 only when problem begins with the expected text. Whatever
        // follows, such as the byte position after "{" or a regex engine's detail, is left free.
        EXPECT_EQ(reading.problem.rfind(testCase.problem, 0), 0U)
            << testCase.file.substr(0, 200) << "\ngave: " << reading.problem;
    }
}

}  // namespace
}  // namespace tamlo
