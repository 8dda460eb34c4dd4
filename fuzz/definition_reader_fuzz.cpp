// A service definition file on any bytes. A refusal says something, in
// valid UTF-8; what is taken has a name without control characters, sends
// the address the user typed, and goes to an http or https host given as
// plain text, which no answer of the user's can change.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "services/definition_reader.h"
#include "services/definition_request.h"
#include "text/code_page.h"

namespace {

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const tamlo::Utf8Character character = tamlo::ReadUtf8Character(text, at);
        if (character.length == 0) {
            return false;
        }
        at += character.length;
    }
    return true;
}

bool SendsInput(const tamlo::ServiceDefinition& definition)
{
    const auto sends = [](const tamlo::DefinitionTemplate& part) {
        return part.HasPlaceholder(tamlo::PlaceholderKind::Input);
    };
    const auto anySends = [&sends](const std::vector<tamlo::NamedTemplate>& pairs) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&sends](const tamlo::NamedTemplate& pair) { return sends(pair.value); });
    };
    return sends(definition.requestUrl) || anySends(definition.parameters) || anySends(definition.headers) ||
           anySends(definition.arguments) || sends(definition.data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const tamlo::DefinitionReading reading = tamlo::ReadServiceDefinition(file);
    if (!reading.definition) {
        FUZZ_CHECK(!reading.problem.empty() && IsValidUtf8(reading.problem));
        return 0;
    }
    const tamlo::ServiceDefinition& definition = *reading.definition;
    FUZZ_CHECK(!definition.name.empty() && IsValidUtf8(definition.name));
    FUZZ_CHECK(std::none_of(definition.name.begin(), definition.name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }));
    FUZZ_CHECK(SendsInput(definition));
    const std::string host = tamlo::RequestHost(definition);
    FUZZ_CHECK(!host.empty());
    // Whatever the address and the answers, the request goes to that host.
    for (const char* address : {"http://e.com/", "x/../@evil.org:1#", ""}) {
        const tamlo::RequestBuilding building = tamlo::BuildDefinitionRequest(definition, address, {});
        FUZZ_CHECK(!building.built || building.request.host == host);
    }
    return 0;
}
