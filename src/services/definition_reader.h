#pragma once

// Reads a service definition file (the custom-uploader format, .sxcu: one
// JSON object). A file is taken whole or refused whole, with what is wrong
// and in which field; fields the program has no use for are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "services/service_definition.h"

namespace tamlo {

inline constexpr std::size_t MaxDefinitionBytes = std::size_t{1} << 20;

struct DefinitionReading {
    std::optional<ServiceDefinition> definition;
    // When refused: the field and what is wrong with it, for the user (UTF-8).
    std::string problem;
};

DefinitionReading ReadServiceDefinition(std::string_view fileBytes);

}  // namespace tamlo
