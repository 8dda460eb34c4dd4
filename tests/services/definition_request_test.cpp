// A definition's request filled in for one address: where it goes, what
// each kind of body holds, and what a user's answer may not do to a header.

#include "services/definition_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/definition_reader.h"

namespace tamlo {
namespace {

// Wraps the fields in a 15.0.0 URLShortener object. The fields must not start or end with a comma.
// If reading fails, the EXPECT records it and an empty ServiceDefinition is returned, so the
// calling test still runs and reports its own mismatches.
ServiceDefinition Read(const std::string& fields)
{
    const DefinitionReading reading =
        ReadServiceDefinition(R"({"Version":"15.0.0","DestinationType":"URLShortener",)" + fields + "}");
    EXPECT_TRUE(reading.definition) << reading.problem;
    return reading.definition.value_or(ServiceDefinition{});
}

// line joins method, "http" or "https", host, port and target with single spaces. lastHeader is
// the final header line, or "" when there are none.
struct RequestCase {
    const char* fields;
    const char* line;  // method, scheme, host, port, target
    const char* body;
    const char* lastHeader;
};

// Port 0 appears wherever the URL names no port. Brackets around an IPv6 host are dropped.
// Parameters are added after an existing query with "&", and a space in a name becomes %20. The
// fragment is dropped, and the non-ASCII path is percent-encoded as UTF-8. A form value's "&" and
// "=" are encoded. The JSON body gets the address as it is, and {base64:u:p} becomes the Base64 of
// "u:p". The XML body escapes "&" as "&amp;". A Content-Type given in Headers is kept as the last
// header.
const RequestCase RequestCases[] = {
    {R"("RequestMethod":"GET","RequestURL":"https://is.gd/create.php?format=simple&url={input}")",
     "GET https is.gd 0 /create.php?format=simple&url=http%3A%2F%2Fe.com%2F%3Fa%3D1%26b%3D%E4%B8%AD", "", ""},
    {R"("RequestMethod":"GET","RequestURL":"http://[::1]:8080?x=1","Parameters":{"u r l":"{input}"})",
     "GET http ::1 8080 /?x=1&u%20r%20l=http%3A%2F%2Fe.com%2F%3Fa%3D1%26b%3D%E4%B8%AD", "", ""},
    {R"("RequestURL":"http://h/路径#frag","Parameters":{"url":"{input}"})",
     "POST http h 0 /%E8%B7%AF%E5%BE%84?url=http%3A%2F%2Fe.com%2F%3Fa%3D1%26b%3D%E4%B8%AD", "", ""},
    {R"("RequestURL":"http://h/x","Body":"FormURLEncoded","Arguments":{"url":"{input}","k":"a&b=c"})",
     "POST http h 0 /x", "url=http%3A%2F%2Fe.com%2F%3Fa%3D1%26b%3D%E4%B8%AD&k=a%26b%3Dc",
     "Content-Type: application/x-www-form-urlencoded"},
    {R"("RequestMethod":"PUT","RequestURL":"http://h/x","Body":"JSON","Data":"\\{\"u\":\"{input}\",\"k\":\"{base64:u:p}\"\\}")",
     "PUT http h 0 /x", R"({"u":"http://e.com/?a=1&b=中","k":"dTpw"})", "Content-Type: application/json"},
    {R"("RequestURL":"http://h/x","Headers":{"Content-Type":"text/xml"},"Body":"XML","Data":"<u a='{input}'>{input}</u>")",
     "POST http h 0 /x", "<u a='http://e.com/?a=1&amp;b=中'>http://e.com/?a=1&amp;b=中</u>", "Content-Type: text/xml"},
};

TEST(DefinitionRequestTest, FillsInTheRequestForWhereEachValueGoes)
{
    for (const RequestCase& testCase : RequestCases) {
        // The address holds "?", "=", "&" and a non-ASCII character, so each case shows how its
        // destination encodes all of them. The empty braces mean no prompt answers.
        const RequestBuilding building = BuildDefinitionRequest(Read(testCase.fields), "http://e.com/?a=1&b=中", {});
        ASSERT_TRUE(building.built) << testCase.fields << ": " << building.problem;
        const DefinitionRequest& request = building.request;
        // std::to_string turns the port into text so one string comparison covers the whole
        // request line.
        EXPECT_EQ(request.method + (request.secure ? " https " : " http ") + request.host + " " +
                      std::to_string(request.port) + " " + request.target,
                  testCase.line);
        EXPECT_EQ(request.body, testCase.body);
        // back() is called only on a non-empty vector, so a request with no headers compares as
        // "".
        EXPECT_EQ(request.headerLines.empty() ? "" : request.headerLines.back(), testCase.lastHeader);
    }
}

// The fourth argument asks for "BOUNDARY" as the boundary. The address contains "--BOUNDARY", so
// the builder must choose a different one.
TEST(DefinitionRequestTest, MultipartBoundaryNeverOccursInAPart)
{
    const ServiceDefinition definition =
        Read(R"("RequestURL":"http://h/x","Body":"MultipartFormData","Arguments":{"url":"{input}","q\"n":"v"})");
    // The address holds the boundary asked for: another one is chosen.
    const RequestBuilding building = BuildDefinitionRequest(definition, "http://e.com/--BOUNDARY", {}, "BOUNDARY");
    ASSERT_TRUE(building.built);
    const std::string& header = building.request.headerLines.back();
    // rfind with start 0 checks that the header line begins with this prefix.
    ASSERT_EQ(header.rfind("Content-Type: multipart/form-data; boundary=", 0), 0U) << header;
    // The boundary is everything after the first "=", which in this header is the one after
    // "boundary".
    const std::string boundary = header.substr(header.find('=') + 1);
    EXPECT_NE(boundary, "BOUNDARY");
    // Each part opens with "--" and the boundary, then its disposition line, a blank line and the
    // value. The body closes with the boundary followed by "--". The quote in the argument name
    // "q\"n" appears as %22 inside the quoted name.
    EXPECT_EQ(building.request.body,
              "--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"url\"\r\n\r\nhttp://e.com/--BOUNDARY\r\n--" + boundary +
                  "\r\nContent-Disposition: form-data; name=\"q%22n\"\r\n\r\nv\r\n--" + boundary + "--\r\n");
}

// With no answer the prompt's text after "|" is used, so the header reads "k". An answer replaces
// it. An answer holding CR LF makes the whole build fail instead of adding a second header line.
TEST(DefinitionRequestTest, AnAnswerCannotEndAHeaderLine)
{
    const ServiceDefinition definition =
        Read(R"("RequestURL":"http://h/x?u={input}","Headers":{"X-Api-Key":"{prompt:密钥|k}"})");
    // Answers are matched by Placeholder, so the question must equal what the reader made of
    // "{prompt:密钥|k}": kind Prompt with the arguments in order.
    const Placeholder question{PlaceholderKind::Prompt, {"密钥", "k"}};
    EXPECT_EQ(BuildDefinitionRequest(definition, "http://e.com/", {}).request.headerLines,
              std::vector<std::string>{"X-Api-Key: k"});
    EXPECT_EQ(BuildDefinitionRequest(definition, "http://e.com/", {{question, "mine"}}).request.headerLines,
              std::vector<std::string>{"X-Api-Key: mine"});
    const RequestBuilding injected =
        BuildDefinitionRequest(definition, "http://e.com/", {{question, "k\r\nHost: evil"}});
    EXPECT_FALSE(injected.built);
    EXPECT_EQ(injected.problem, "请求头 X-Api-Key 的值含有换行或控制字符");
}

}  // namespace
}  // namespace tamlo
