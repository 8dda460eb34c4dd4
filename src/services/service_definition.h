#pragma once

// A shortening service that a user adds, as its definition file describes
// it: the request to make and how to read the short address out of the
// reply. Texts are UTF-8; every value that may vary is a template.

#include <string>
#include <vector>

#include "services/definition_template.h"

namespace tamlo {

enum class RequestMethod { Get, Post, Put, Patch, Delete };

enum class RequestBody {
    None,
    FormUrlEncoded,     // the arguments as application/x-www-form-urlencoded
    MultipartFormData,  // the arguments as multipart/form-data
    Json,               // the data, {input} inserted JSON-escaped
    Xml,                // the data, {input} inserted XML-escaped
};

struct NamedTemplate {
    std::string name;
    DefinitionTemplate value;

    friend bool operator==(const NamedTemplate&, const NamedTemplate&) = default;
};

struct ServiceDefinition {
    std::string name;  // as its tab and the command line show it
    RequestMethod method = RequestMethod::Post;
    DefinitionTemplate requestUrl;          // the scheme and host are plain text
    std::vector<NamedTemplate> parameters;  // added to the address as its query
    std::vector<NamedTemplate> headers;
    RequestBody body = RequestBody::None;
    std::vector<NamedTemplate> arguments;  // the form's fields
    DefinitionTemplate data;               // a JSON or XML body
    DefinitionTemplate url;                // the short address; empty: the whole reply
    DefinitionTemplate errorMessage;       // what a failed request says, when given

    friend bool operator==(const ServiceDefinition&, const ServiceDefinition&) = default;
};

}  // namespace tamlo
