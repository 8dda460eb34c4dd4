// A page whose service a user added, as both windows run it: the questions
// asked first (none sent when the user declines), the box's code page 936
// address sent as UTF-8, and the service's own words kept for the hint line.

#include "app/added_service_routine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/definition_reader.h"
#include "services_stand_in.h"
#include "text/code_page.h"
#include "text/user_texts.h"
#include "web/http_settings.h"

namespace tamlo {
namespace {

class AddedServiceRoutineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(standIn_.IsReady()) << "the services' stand-in did not start (python3)"; }
    void TearDown() override { http::ResetExchangeSettings(); }

    std::shared_ptr<const ServiceDefinition> Kutt() const
    {
        const std::string port = std::to_string(standIn_.Port());
        const DefinitionReading reading = ReadServiceDefinition(
            R"({"Version":"16.0.0","Name":"Kutt","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:)" +
            port +
            R"(/api/v2/links","Headers":{"X-API-KEY":"{prompt:API key}"},"Body":"JSON",
                "Data":"\\{\"target\":\"{input}\"\\}","URL":"{json:link}","ErrorMessage":"{json:error}"})");
        EXPECT_TRUE(reading.definition) << reading.problem;
        return std::make_shared<const ServiceDefinition>(reading.definition.value_or(ServiceDefinition{}));
    }

    int Requests() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(standIn_.Dir())) {
            count += entry.path().filename().string().rfind("request-", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    testing::ServicesStandIn standIn_;
};

TEST_F(AddedServiceRoutineTest, AsksFirstSendsUtf8AndKeepsTheServicesWords)
{
    std::vector<std::vector<Placeholder>> asked;
    std::string answer = "test-key";
    std::vector<std::string> told;
    const ServiceRoutine routine = AddedServiceRoutine(
        Kutt(),
        [&asked, &answer](const std::vector<Placeholder>& questions) {
            asked.push_back(questions);
            // Answers the single prompt with whatever `answer` holds at call time. It is captured
            // by reference, so the test can change it for a later call.
            return Answers{{questions.at(0), answer}};
        },
        [&told](const std::string& text) { told.push_back(text); });

    // 例子 goes in as code page 936. The expected short address holds its UTF-8 bytes E4 BE 8B E5 AD
    // 90 percent-encoded, so the routine sent UTF-8.
    const Text shortened = routine(Utf8ToGbk(Text("http://例子.cn/a")));
    EXPECT_EQ(GbkToUtf8(shortened),
              "http://127.0.0.1:" + std::to_string(standIn_.Port()) + "/s/http%3A%2F%2F%E4%BE%8B%E5%AD%90.cn%2Fa");
    // Asked exactly once, about the one prompt in the header.
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], (std::vector<Placeholder>{{PlaceholderKind::Prompt, {"API key"}}}));

    // With the key now "wrong", the routine gives the fallback text. The hint line gets the
    // service's error words, and the first call's hint was empty.
    answer = "wrong";
    EXPECT_EQ(routine(Text("http://e.com/")), GbkText(UserText::ServiceFallback));
    EXPECT_EQ(told, (std::vector<std::string>{"", "API key is not correct."}));
}

// What the service says is outside text: the hint line gets no control
// character of it, nor a byte that is no UTF-8.
TEST_F(AddedServiceRoutineTest, TheServicesWordsReachTheHintLinePrintable)
{
    const DefinitionReading reading = ReadServiceDefinition(
        R"({"Version":"16.0.0","Name":"Loud","DestinationType":"URLShortener","RequestURL":"http://127.0.0.1:)" +
        std::to_string(standIn_.Port()) +
        R"(/api/v2/links","Headers":{"X-API-KEY":"wrong"},"Body":"JSON","Data":"\\{\"target\":\"{input}\"\\}",
            "URL":"{json:link}","ErrorMessage":"\u001b[2J{json:error}\r\n\u0085"})");
    ASSERT_TRUE(reading.definition) << reading.problem;
    std::vector<std::string> told;
    // No question callback, because the header key is fixed and there is nothing to ask.
    const ServiceRoutine routine = AddedServiceRoutine(std::make_shared<const ServiceDefinition>(*reading.definition),
                                                       {}, [&told](const std::string& text) { told.push_back(text); });
    EXPECT_EQ(routine(Text("http://e.com/")), GbkText(UserText::ServiceFallback));
    EXPECT_EQ(told, std::vector<std::string>{"\\x1b[2JAPI key is not correct.\\x0d\\x0a\\u0085"});
}

TEST_F(AddedServiceRoutineTest, DecliningTheQuestionsSendsNothing)
{
    std::vector<std::string> told;
    const ServiceRoutine routine = AddedServiceRoutine(
        Kutt(), [](const std::vector<Placeholder>&) { return std::optional<Answers>(); },
        [&told](const std::string& text) { told.push_back(text); });
    EXPECT_EQ(routine(Text("http://e.com/")), Text());
    EXPECT_EQ(told, std::vector<std::string>{"已取消"});
    EXPECT_EQ(Requests(), 0);
}

}  // namespace
}  // namespace tamlo
