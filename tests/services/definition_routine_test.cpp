// Services a user adds, shortening through the stand-in of their real
// interfaces: each definition as such files are written, the address as the
// service received it (the stand-in puts it into the short address), and
// each kind of failure with the text the user is shown.

#include "services/definition_routine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "services/definition_reader.h"
#include "services_stand_in.h"
#include "web/http_settings.h"

namespace tamlo {
namespace {

struct RoutineCase {
    const char* name;
    const char* definition;  // PORT stands for the stand-in's
    const char* longUrl;
    const char* shortPath;  // after http://127.0.0.1:PORT/s/; "" when it fails
    const char* errorText;  // when it fails
};

// Built from parts: the long addresses below, as the stand-in quotes them.
constexpr const char* Plain = "http://example.com/a?b=c&d=%E4%B8%AD";
constexpr const char* PlainQuoted = "http%3A%2F%2Fexample.com%2Fa%3Fb%3Dc%26d%3D%25E4%25B8%25AD";

const RoutineCase RoutineCases[] = {
    {"is.gd, simple, GET with parameters",
     R"({"Version":"15.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/create.php","Parameters":{"format":"simple","url":"{input}"}})",
     Plain, PlainQuoted, ""},
    {"is.gd, JSON, a form in the dollar syntax",
     R"({"Version":"13.1.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/create.php",
         "Body":"FormURLEncoded","Arguments":{"url":"$input$","format":"json"},"URL":"$json:shorturl$",
         "ErrorMessage":"$json:errormessage$"})",
     "http://例子.cn/路径?q=a b&x=1", "http%3A%2F%2F%E4%BE%8B%E5%AD%90.cn%2F%E8%B7%AF%E5%BE%84%3Fq%3Da%20b%26x%3D1",
     ""},
    {"is.gd refuses: the error text from the reply",
     R"({"Version":"13.1.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/create.php",
         "Body":"FormURLEncoded","Arguments":{"url":"$input$","format":"json"},"URL":"$json:shorturl$",
         "ErrorMessage":"$json:errormessage$"})",
     "not an address", "", "Please enter a valid URL to shorten"},
    {"is.gd refuses with 400 and no error template: the status",
     R"({"Version":"15.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/create.php?format=simple&url={input}"})",
     "not an address", "", "400 Bad Request"},
    {"TinyURL's plain text Error is no address",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/api-create.php","Parameters":{"url":"{input}"}})",
     "ftp://x", "", "回复里没有短网址"},
    {"TinyURL's JSON interface with a bearer token",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/create",
         "Headers":{"Authorization":"Bearer test-key"},"Body":"JSON","Data":"\\{\"url\":\"{input}\"\\}",
         "URL":"{json:data.tiny_url}","ErrorMessage":"{json:errors[0]}"})",
     "http://e.com/\"quoted\"\\back", "http%3A%2F%2Fe.com%2F%22quoted%22%5Cback", ""},
    {"TinyURL with a wrong token",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/create",
         "Headers":{"Authorization":"Bearer wrong"},"Body":"JSON","Data":"\\{\"url\":\"{input}\"\\}",
         "URL":"{json:data.tiny_url}","ErrorMessage":"{json:errors[0]}"})",
     Plain, "", "Unauthorized"},
    {"YOURLS as multipart form data",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/yourls-api.php",
         "Body":"MultipartFormData","Arguments":{"signature":"test-key","action":"shorturl","format":"json",
         "url":"{input}"},"URL":"{json:shorturl}","ErrorMessage":"{json:message}"})",
     Plain, PlainQuoted, ""},
    {"YOURLS answers 400 for an address it has, with the address: taken",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/yourls-api.php","Parameters":{"signature":"test-key",
         "action":"shorturl","format":"json","url":"{input}"},"URL":"{json:shorturl}"})",
     "http://e.com/already", "http%3A%2F%2Fe.com%2Falready", ""},
    {"YOURLS' 400 without a URL template is a failure",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/yourls-api.php","Parameters":{"signature":"test-key",
         "action":"shorturl","format":"simple","url":"{input}"}})",
     "http://e.com/already", "", "400 Bad Request"},
    {"YOURLS' XML read with a regular expression",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestMethod":"POST",
         "RequestURL":"http://127.0.0.1:PORT/yourls-api.php","Body":"FormURLEncoded","Arguments":{
         "username":"admin","password":"test-key","action":"shorturl","url":"{input}"},
         "URL":"{regex:<shorturl>([^<]+)</shorturl>|1}"})",
     Plain, PlainQuoted, ""},
    {"YOURLS with a bad login",
     R"({"Version":"14.0.0","DestinationType":"URLShortener","RequestMethod":"GET",
         "RequestURL":"http://127.0.0.1:PORT/yourls-api.php","Parameters":{"signature":"nope",
         "action":"shorturl","format":"json","url":"{input}"},"URL":"{json:shorturl}",
         "ErrorMessage":"{json:message}"})",
     Plain, "", "Please log in"},
    {"Shlink as published, dollar syntax",
     R"({"Version":"12.4.1","Name":"Shlink","DestinationType":"URLShortener","RequestMethod":"POST",
         "RequestURL":"http://127.0.0.1:PORT/rest/v3/short-urls","Headers":{"X-Api-Key":"test-key"},"Body":"JSON",
         "Data":"{\"longUrl\":\"$input$\"}","URL":"$json:shortUrl$","ErrorMessage":"$json:detail$"})",
     Plain, PlainQuoted, ""},
    {"Shlink's problem reply",
     R"({"Version":"12.4.1","Name":"Shlink","DestinationType":"URLShortener","RequestMethod":"POST",
         "RequestURL":"http://127.0.0.1:PORT/rest/v3/short-urls","Headers":{"X-Api-Key":"bad"},"Body":"JSON",
         "Data":"{\"longUrl\":\"$input$\"}","URL":"$json:shortUrl$","ErrorMessage":"$json:detail$"})",
     Plain, "", "Provided API key does not exist or is invalid."},
    {"Kutt answers 201",
     R"({"Version":"16.0.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/api/v2/links",
         "Headers":{"X-API-KEY":"test-key"},"Body":"JSON","Data":"\\{\"target\":\"{input}\"\\}",
         "URL":"{json:link}","ErrorMessage":"{json:error}"})",
     Plain, PlainQuoted, ""},
    {"Bitly's error description",
     R"({"Version":"16.0.0","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:PORT/v4/shorten",
         "Headers":{"Authorization":"Bearer test-key"},"Body":"JSON","Data":"\\{\"long_url\":\"{input}\"\\}",
         "URL":"{json:link}","ErrorMessage":"{json:description}"})",
     "no address", "", "The value provided is invalid."},
};

class DefinitionRoutineTest : public ::testing::TestWithParam<RoutineCase> {
protected:
    void SetUp() override { ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start (python3)"; }
    // Exchange settings are reset after every case, so none changed while shortening carries over
    // into the next case.
    void TearDown() override { http::ResetExchangeSettings(); }

    // text is taken by value so the placeholder port can be replaced in place. On a read failure
    // the EXPECT records the problem and an empty definition is returned.
    ServiceDefinition Definition(std::string text) const
    {
        const std::string port = std::to_string(standIn_.Port());
        // The search resumes at the replacement's start. The port is digits only, so it cannot
        // match "PORT" again and the loop ends.
        for (std::size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT", at)) {
            text.replace(at, 4, port);
        }
        const DefinitionReading reading = ReadServiceDefinition(text);
        EXPECT_TRUE(reading.definition) << reading.problem;
        return reading.definition.value_or(ServiceDefinition{});
    }

    testing::ServicesStandIn standIn_;
};

TEST_P(DefinitionRoutineTest, ShortensOrSaysWhatTheServiceSaid)
{
    const RoutineCase& c = GetParam();
    const DefinitionOutcome outcome = ShortenWithDefinition(Definition(c.definition), c.longUrl, {});
    // An empty shortPath marks a case that must fail.
    if (std::string(c.shortPath).empty()) {
        // The streamed message is built only when the check fails, which is exactly when
        // shortAddress holds a value, so the dereference is not reached on an empty optional.
        EXPECT_FALSE(outcome.shortAddress) << *outcome.shortAddress;
        EXPECT_EQ(outcome.errorText, c.errorText);
    } else {
        // On a failure, value_or puts the error text where the address was expected, so the
        // mismatch shows what the user would have been told.
        EXPECT_EQ(outcome.shortAddress.value_or(outcome.errorText),
                  "http://127.0.0.1:" + std::to_string(standIn_.Port()) + "/s/" + c.shortPath);
    }
}

// The name generator turns each character that is not a letter or digit into "_". It appends the
// case's index, since several names can map to the same text, and test names must be unique and
// may use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Services, DefinitionRoutineTest, ::testing::ValuesIn(RoutineCases),
                         [](const ::testing::TestParamInfo<RoutineCase>& param) {
                             std::string name;
                             for (const char* at = param.param.name; *at != '\0'; ++at) {
                                 name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
                             }
                             return name + "_" + std::to_string(param.index);
                         });

// The definition is built by hand, without the reader: literal text followed by an {input} piece.
// The address is loopback port 1, where a connection is expected to fail.
TEST(DefinitionRoutineFailureTest, AServiceThatCannotBeReachedSaysSo)
{
    ServiceDefinition definition;
    definition.requestUrl.pieces = {{"http://127.0.0.1:1/x?u=", std::nullopt},
                                    {"", Placeholder{PlaceholderKind::Input, {}}}};
    const DefinitionOutcome outcome = ShortenWithDefinition(definition, "http://e.com/", {});
    EXPECT_FALSE(outcome.shortAddress);
    // The failure to connect is reported in the error text, with no short address.
    EXPECT_EQ(outcome.errorText, "无法连接服务器");
}

}  // namespace
}  // namespace tamlo
