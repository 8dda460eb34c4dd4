/*
 * Turns a service definition into one HTTP request for one long address. The address template is
 * filled in, percent-encoded where a request line cannot carry a byte, and split into scheme,
 * host, port and target. Parameters join the query and header values are checked for control
 * characters. Arguments become a form-encoded or multipart body, or the data template becomes a
 * JSON or XML body, with a matching Content-Type unless the definition sets its own. One
 * TemplateEvaluator, built from the long address and the user's answers, fills every template, and
 * the first failure becomes a user-facing problem instead of a request.
 */
#include "services/definition_request.h"

#include <algorithm>
#include <charconv>
#include <random>

#include "text/ascii.h"

namespace tamlo {

namespace {

bool HasControl(std::string_view text)
{
    // CR and LF are among these bytes, so a value holding a line break is caught here.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Bytes of the definition's own text that a request line cannot carry as
// they are (beyond ASCII, blanks) go out percent-encoded.
std::string WireAddress(std::string_view address)
{
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string wire;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // The space itself is encoded, so "a b" becomes "a%20b" and byte 0xE4 becomes "%E4"; a '%'
        // already in the text passes through, so encoded text is not encoded twice.
        if (byte >= 0x80 || byte <= 0x20 || byte == 0x7F) {
            wire += '%';
            wire += Hex[byte >> 4];
            wire += Hex[byte & 0xF];
        } else {
            wire += c;
        }
    }
    return wire;
}

// Only the text before a line's first colon is compared, without case and without trimming; a line
// with no colon never matches.
bool HasHeader(const std::vector<std::string>& lines, std::string_view name)
{
    return std::any_of(lines.begin(), lines.end(), [name](const std::string& line) {
        const std::size_t colon = line.find(':');
        return colon != std::string::npos && EqualsNoCase(std::string_view(line).substr(0, colon), name);
    });
}

// Draws 24 hex digits, each from the low four bits of one random_device draw, after a fixed
// nine-character prefix.
std::string FreshBoundary()
{
    std::random_device device;
    constexpr std::string_view Hex = "0123456789abcdef";
    std::string boundary = "----tamlo";
    for (int index = 0; index < 24; ++index) {
        boundary += Hex[device() & 0xF];
    }
    return boundary;
}

// A form field's name inside a quoted header parameter.
std::string QuotedFieldName(std::string_view name)
{
    // Quote, CR and LF become escapes so that a name can neither close the quoted parameter nor
    // start a new header line inside the part; every other byte is kept.
    std::string quoted;
    for (const char c : name) {
        if (c == '"') {
            quoted += "%22";
        } else if (c == '\r') {
            quoted += "%0D";
        } else if (c == '\n') {
            quoted += "%0A";
        } else {
            quoted += c;
        }
    }
    return quoted;
}

struct Field {
    std::string name;
    std::string value;
};

std::string MultipartBody(const std::vector<Field>& fields, std::string& boundary)
{
    // A boundary is usable only if it occurs in no field's name or value. `boundary` is in and
    // out: an empty or clashing one is replaced, and the caller reads the final one for the
    // Content-Type header.
    const auto occurs = [&fields](const std::string& candidate) {
        return std::any_of(fields.begin(), fields.end(), [&candidate](const Field& field) {
            return field.name.find(candidate) != std::string::npos || field.value.find(candidate) != std::string::npos;
        });
    };
    while (boundary.empty() || occurs(boundary)) {
        boundary = FreshBoundary();
    }
    std::string body;
    for (const Field& field : fields) {
        // For boundary B and one field a=1, the whole body is "--B\r\nContent-Disposition:
        // form-data; name=\"a\"\r\n\r\n1\r\n--B--\r\n"; with no fields it is only the closing
        // "--B--\r\n".
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + QuotedFieldName(field.name) +
                "\"\r\n\r\n" + field.value + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

RequestBuilding Refuse(std::string problem)
{
    RequestBuilding refused;
    refused.problem = std::move(problem);
    return refused;
}

const char* MethodText(RequestMethod method)
{
    switch (method) {
    case RequestMethod::Get: return "GET";
    case RequestMethod::Post: return "POST";
    case RequestMethod::Put: return "PUT";
    case RequestMethod::Patch: return "PATCH";
    case RequestMethod::Delete: return "DELETE";
    }
    // Reached only by a value outside the listed enumerators.
    return "POST";
}

// Splits the filled-in address into the request's place; false when it is none.
bool PlaceRequest(std::string_view address, DefinitionRequest& request)
{
    const std::string lower = LowerAscii(address.substr(0, 8));
    const std::size_t schemeEnd = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
    if (schemeEnd == 0) {
        return false;
    }
    request.secure = schemeEnd == 8;
    address = address.substr(0, address.find('#'));
    const std::size_t authorityEnd = std::min(address.find_first_of("/?", schemeEnd), address.size());
    const std::string_view authority = address.substr(schemeEnd, authorityEnd - schemeEnd);
    // A bracketed IPv6 address holds colons of its own.
    const std::size_t hostEnd = authority.starts_with('[') ? authority.find(']') + 1 : authority.rfind(':');
    request.host = std::string(authority.substr(0, hostEnd));
    if (hostEnd < authority.size()) {
        if (authority[hostEnd] != ':') {
            return false;
        }
        const std::string_view port = authority.substr(hostEnd + 1);
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), request.port);
        if (error != std::errc() || end != port.data() + port.size() || request.port < 1 || request.port > 65535) {
            return false;
        }
    }
    // For "[::1]:443", hostEnd falls just past ']', the port is 443, and the brackets are stripped
    // here to leave "::1".
    if (request.host.starts_with('[')) {
        request.host = request.host.substr(1, request.host.size() - 2);
    }
    request.target = std::string(address.substr(authorityEnd));
    if (request.target.empty() || request.target.front() == '?') {
        request.target.insert(0, "/");
    }
    return !request.host.empty();
}

}  // namespace

std::string RequestHost(const ServiceDefinition& definition)
{
    DefinitionRequest placed;
    const bool plainHead = !definition.requestUrl.IsEmpty() && !definition.requestUrl.pieces.front().placeholder;
    return plainHead && PlaceRequest(WireAddress(definition.requestUrl.pieces.front().literal), placed) ? placed.host
                                                                                                        : std::string();
}

RequestBuilding BuildDefinitionRequest(const ServiceDefinition& definition, std::string_view longUrl,
                                       const Answers& answers, std::string boundary)
{
    TemplateEvaluator values(longUrl, answers);
    DefinitionRequest request;
    request.method = MethodText(definition.method);
    if (!PlaceRequest(WireAddress(values.Evaluate(definition.requestUrl, InsertAs::UrlComponent)), request)) {
        return Refuse("请求的网址无效");
    }
    for (const NamedTemplate& parameter : definition.parameters) {
        // The target is never empty here, because PlaceRequest always gives it a leading '/'. "/s"
        // becomes "/s?a=1", "/s?" becomes "/s?a=1" and "/s?x=1" becomes "/s?x=1&a=1".
        const char last = request.target.back();
        if (last != '?' && last != '&') {
            request.target += request.target.find('?') == std::string::npos ? '?' : '&';
        }
        request.target += PercentEncoded(parameter.name) + "=" + PercentEncoded(values.Evaluate(parameter.value));
    }
    for (const NamedTemplate& header : definition.headers) {
        const std::string value = values.Evaluate(header.value);
        // What the user typed or chose must not end the line and start another.
        if (HasControl(value)) {
            return Refuse("请求头 " + header.name + " 的值含有换行或控制字符");
        }
        request.headerLines.push_back(header.name + ": " + value);
    }
    std::string contentType;
    std::vector<Field> fields;
    for (const NamedTemplate& argument : definition.arguments) {
        fields.push_back({argument.name, values.Evaluate(argument.value)});
    }
    switch (definition.body) {
    case RequestBody::None: break;
    // Fields are joined by '&' in the definition's order. With no arguments the body stays empty
    // but still gets the content type.
    case RequestBody::FormUrlEncoded:
        for (const Field& field : fields) {
            request.body +=
                (request.body.empty() ? "" : "&") + PercentEncoded(field.name) + "=" + PercentEncoded(field.value);
        }
        contentType = "application/x-www-form-urlencoded";
        break;
    case RequestBody::MultipartFormData:
        request.body = MultipartBody(fields, boundary);
        contentType = "multipart/form-data; boundary=" + boundary;
        break;
    case RequestBody::Json:
        request.body = values.Evaluate(definition.data, InsertAs::Json);
        contentType = "application/json";
        break;
    case RequestBody::Xml:
        request.body = values.Evaluate(definition.data, InsertAs::Xml);
        contentType = "application/xml";
        break;
    }
    // A Content-Type line the definition supplies, matched without case, is kept in place of this
    // one; a body of kind None adds none.
    if (!contentType.empty() && !HasHeader(request.headerLines, "Content-Type")) {
        request.headerLines.push_back("Content-Type: " + contentType);
    }
    return {true, std::move(request), {}};
}

}  // namespace tamlo
