#pragma once

// The request a definition asks for, filled in for one address: where it
// goes, its header lines and its body, ready for the exchange.

#include <string>
#include <string_view>
#include <vector>

#include "services/service_definition.h"
#include "services/template_evaluation.h"

namespace tamlo {

struct DefinitionRequest {
    std::string method;  // "GET", "POST", ...
    bool secure = false;
    std::string host;
    int port = 0;        // 0: the scheme's own
    std::string target;  // "/path?query", ASCII
    std::vector<std::string> headerLines;
    std::string body;
};

struct RequestBuilding {
    bool built = false;
    DefinitionRequest request;
    std::string problem;  // when not built, for the user (UTF-8)
};

// The host the definition's requests go to (its address's plain text).
std::string RequestHost(const ServiceDefinition& definition);

// `boundary` is tried first for a multipart body (tests give a fixed one);
// one that occurs in a part is replaced by a fresh one that does not.
RequestBuilding BuildDefinitionRequest(const ServiceDefinition& definition, std::string_view longUrl,
                                       const Answers& answers, std::string boundary = {});

}  // namespace tamlo
