// The definition reader on generated files, written by nlohmann::json (an
// independent JSON writer: its own escapes, \u forms and surrogate pairs,
// indentation, members in any order, fields the reader passes over). Each
// file is valid, or has exactly one fault the generator put into one field:
// a valid file must read to exactly the fields it was made from, a faulty
// one must be refused with that field named first.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "services/definition_reader.h"

namespace tamlo {
namespace {

using Json = nlohmann::ordered_json;

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    bool OneIn(std::size_t count) { return Below(count) == 0; }

    template <class T>
    const T& Pick(const std::vector<T>& choices)
    {
        return choices[Below(choices.size())];
    }

    // Text with the characters that matter to templates and to JSON escapes,
    // never a '$' (which would be a placeholder in the older syntax) or a
    // control character.
    std::string Text(std::size_t most)
    {
        static const std::vector<std::string> pieces = {"a",  "Z", "0", " ", "{", "}", "|", "\\", "\"", "/",
                                                        "中", "é", "😀", "'", "<", "&", "%", "+",  ":",  "\u2028"};
        std::string text;
        for (std::size_t count = Below(most + 1); count > 0; --count) {
            text += Pick(pieces);
        }
        return text;
    }

    std::string Token()
    {
        static const std::vector<std::string> pieces = {"X", "-", "Api", "key", "_", "9", "!", "~"};
        std::string token = "X";
        for (std::size_t count = Below(5); count > 0; --count) {
            token += Pick(pieces);
        }
        return token;
    }

private:
    std::mt19937 random_;
};

// The brace syntax's form of plain text.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '{' || c == '}' || c == '|' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// nlohmann::json's moves check its invariants, which clang-tidy takes for a throw.
struct Made {  // NOLINT(bugprone-exception-escape)
    Json file;
    std::string faultyField;  // empty for a valid file
    // What a valid file reads to.
    std::string name;
    std::string parameters;  // "name=template," each, templates in the brace syntax
    std::string headers;
    std::string url;
};

Made MakeDefinition(Generator& generate)
{
    Made made;
    const bool braces = generate.OneIn(2);
    const std::string input = braces ? "{input}" : "$input$";
    const std::string json = braces ? "{json:data.short}" : "$json:data.short$";
    // One fault, in one field, or none.
    static const std::vector<std::string> faults = {
        "",           "",        "",    "Version", "DestinationType", "RequestMethod", "RequestURL",
        "Parameters", "Headers", "URL", "Body"};
    made.faultyField = generate.Pick(faults);
    std::vector<std::pair<std::string, Json>> fields;

    static const std::vector<std::string> brace = {"14.0.0", "15.1.0", "16.1.0"};
    static const std::vector<std::string> dollar = {"12.4.1", "13.0.0", "13.7.0"};
    Json version = generate.Pick(braces ? brace : dollar);
    if (made.faultyField == "Version") {
        version = generate.Pick(std::vector<Json>{"12.3.1", "fourteen", 14, ""});
    }
    fields.emplace_back("Version", version);
    fields.emplace_back("DestinationType",
                        made.faultyField == "DestinationType" ? Json("ImageUploader") : Json("URLShortener"));
    if (made.faultyField == "RequestMethod") {
        fields.emplace_back("RequestMethod", generate.Pick(std::vector<Json>{"FETCH", 1, Json::array()}));
    } else if (!generate.OneIn(4)) {
        fields.emplace_back("RequestMethod", generate.Pick(std::vector<std::string>{"GET", "post", "Put", "PATCH"}));
    }
    const std::string host = generate.Pick(std::vector<std::string>{"s.example.org", "127.0.0.1:8080", "[::1]"});
    std::string address = (generate.OneIn(2) ? "https://" : "http://") + host + "/api";
    if (made.faultyField == "RequestURL") {
        address = generate.Pick(std::vector<std::string>{"ftp://" + host + "/", "https:///x", "https://" + input});
    }
    fields.emplace_back("RequestURL", address);

    // The address always goes out as a parameter, among others.
    Json parameters = Json::object();
    const std::string literal = generate.Text(6);
    parameters["url"] = (braces ? Escaped(literal) : literal) + input;
    made.parameters = "url=" + Escaped(literal) + "{input},";
    for (std::size_t count = generate.Below(3); count > 0; --count) {
        const std::string key = "p" + std::to_string(count) + generate.Text(3);
        const std::string value = generate.Text(8);
        parameters[key] = braces ? Escaped(value) : value;
        made.parameters += key + "=" + Escaped(value) + ",";
    }
    if (made.faultyField == "Parameters") {
        parameters["bad"] = generate.Pick(std::vector<Json>{5, true, Json::object(), braces ? "{json:a}" : "$json:a$"});
    }
    fields.emplace_back("Parameters", parameters);

    Json headers = Json::object();
    for (std::size_t count = generate.Below(3); count > 0; --count) {
        const std::string name = generate.Token() + std::to_string(count);
        const std::string value = generate.Text(8);
        headers[name] = braces ? Escaped(value) : value;
        made.headers += name + "=" + Escaped(value) + ",";
    }
    if (made.faultyField == "Headers") {
        headers[generate.Pick(std::vector<std::string>{"Bad Name", "X-Ok"})] = "a\r\nInjected: 1";
    }
    if (!headers.empty()) {
        fields.emplace_back("Headers", headers);
    }
    if (made.faultyField == "Body") {
        fields.emplace_back("Body", generate.Pick(std::vector<Json>{"Binary", "Zip", 3}));
    } else if (generate.OneIn(2)) {
        fields.emplace_back("Body", "None");
    }

    made.url = made.faultyField == "URL" ? (braces ? "{nope}" : "$nope$") : json;
    fields.emplace_back("URL", made.url);
    made.url = "{json:data.short}";
    if (!generate.OneIn(3)) {
        made.name = generate.Text(10);
        fields.emplace_back("Name", made.name);
    }
    // Trimmed of blanks; an empty name is the host's.
    made.name.erase(0, made.name.find_first_not_of(' '));
    made.name.erase(made.name.find_last_not_of(' ') + 1);
    if (made.name.empty()) {
        made.name =
            host.substr(0, host.rfind(':') == std::string::npos || host[0] == '[' ? host.size() : host.rfind(':'));
        if (made.name.front() == '[') {
            made.name = made.name.substr(1, made.name.size() - 2);
        }
    }
    // Fields the reader passes over, with any values.
    fields.emplace_back("ThumbnailURL", generate.Pick(std::vector<Json>{"{nonsense}", 1, nullptr, Json::array()}));
    fields.emplace_back("FileFormName", "file");

    // Members in any order.
    std::shuffle(fields.begin(), fields.end(), std::mt19937(static_cast<unsigned>(generate.Below(1 << 30))));
    for (auto& [key, value] : fields) {
        made.file[key] = value;
    }
    return made;
}

std::string Pairs(const std::vector<NamedTemplate>& pairs)
{
    std::string text;
    for (const NamedTemplate& pair : pairs) {
        text += pair.name + "=" + WriteTemplate(pair.value) + ",";
    }
    return text;
}

TEST(DefinitionReaderDifferentialTest, GeneratedFilesReadToTheirFieldsOrNameTheirFault)
{
    const char* seedText = std::getenv("TAMLO_DIFFERENTIAL_SEED");
    const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261218U;
    Generator generate(seed);
    int accepted = 0;
    int refused = 0;
    for (int index = 0; index < 20000; ++index) {
        const Made made = MakeDefinition(generate);
        const int indent = static_cast<int>(generate.Below(3)) - 1;
        const std::string text = made.file.dump(indent, ' ', generate.OneIn(2));
        const DefinitionReading reading = ReadServiceDefinition(text);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(index) + ":\n" + text);
        if (made.faultyField.empty()) {
            ASSERT_TRUE(reading.definition) << reading.problem;
            ++accepted;
            EXPECT_EQ(reading.definition->name, made.name);
            EXPECT_EQ(Pairs(reading.definition->parameters), made.parameters);
            EXPECT_EQ(Pairs(reading.definition->headers), made.headers);
            EXPECT_EQ(WriteTemplate(reading.definition->url), made.url);
        } else {
            ASSERT_FALSE(reading.definition);
            ++refused;
            EXPECT_EQ(reading.problem.rfind(made.faultyField, 0), 0U) << reading.problem;
        }
    }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(accepted, 4000);
    EXPECT_GT(refused, 10000);
}

}  // namespace
}  // namespace tamlo
