/*
 * Sends a definition's request through the shared HTTP exchange and turns the reply into a short
 * address or one line of error text. ShortenWithDefinition builds the request and copies it into
 * an exchange request with the stored cookies and current settings. It stores every cookie the
 * reply sets, then hands the reply to ReadDefinitionReply. That reader fills the definition's
 * templates from the reply's body, final address and raw headers. It accepts a result only when it
 * survives a round trip through code page 936 and passes the short-address rule; otherwise it
 * picks the service's error text or a fallback message.
 */
#include "services/definition_routine.h"

#include <charconv>

#include "services/definition_request.h"
#include "services/short_address.h"
#include "text/ascii.h"
#include "text/code_page.h"
#include "web/cookie_jar.h"
#include "web/http_settings.h"

namespace tamlo {

namespace {

// A server's own words are shown to the user: a line, not a page.
constexpr std::size_t MaxErrorTextBytes = 300;

// "HTTP/1.1 201 Created": 201, and "201 Created" for the user.
struct Status {
    int code = 0;
    std::string text;
};

Status ReadStatus(std::string_view rawHeaders)
{
    // Only the first line is read. "HTTP/1.1 201 Created" gives code 201 and text "201 Created"; a
    // line with no space gives code 0 and empty text.
    const std::string_view line = rawHeaders.substr(0, rawHeaders.find("\r\n"));
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        return {};
    }
    Status status;
    status.text = std::string(TrimBlanks(line.substr(space + 1)));
    const std::string_view digits = line.substr(space + 1, 3);
    // The three bytes after the space must all be digits; any other byte leaves code 0, which no
    // success check accepts.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status.code);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        status.code = 0;
    }
    return status;
}

// Cut at a character's start, never inside one.
std::string Shortened(std::string text)
{
    if (text.size() <= MaxErrorTextBytes) {
        return text;
    }
    // Steps back over UTF-8 continuation bytes (10xxxxxx) until `cut` sits on a character's first
    // byte. If a three-byte character starts at byte 299, the cut falls at 299 and 299 bytes are
    // kept before the ellipsis.
    std::size_t cut = MaxErrorTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut) + "…";
}

// The candidate as the program holds a result (code page 936), taken only
// when it is an address and no character was lost on the way.
std::optional<std::string> AsShortAddress(std::string_view candidate)
{
    const std::string trimmed(TrimBytes(candidate, " \t\r\n"));
    const Text gbk = Utf8ToGbk(Text(trimmed));
    // A character the GBK conversion cannot hold comes back changed, so the comparison refuses it;
    // an empty candidate is refused before the short-address rule is tried.
    if (trimmed.empty() || GbkToUtf8(gbk) != trimmed || !IsShortAddress(gbk)) {
        return std::nullopt;
    }
    return trimmed;
}

}  // namespace

DefinitionOutcome ReadDefinitionReply(const ServiceDefinition& definition, std::string_view longUrl,
                                      const Answers& answers, const http::ExchangeReply& reply)
{
    const ReplyFacts facts{reply.body, reply.finalUrl, reply.rawHeaders};
    TemplateEvaluator values(longUrl, answers, &facts);
    DefinitionOutcome outcome;
    const Status status = ReadStatus(reply.rawHeaders);
    const bool completed = reply.end == http::ExchangeEnd::Completed;
    const bool succeeded = completed && status.code >= 200 && status.code < 300;
    // Without a URL template only a 2xx reply is read, and its raw body is the candidate. With
    // one, any completed reply is read, so a 400 that still yields an address is accepted.
    if (succeeded || (completed && !definition.url.IsEmpty())) {
        outcome.shortAddress =
            AsShortAddress(definition.url.IsEmpty() ? std::string_view(reply.body) : values.Evaluate(definition.url));
        if (outcome.shortAddress) {
            return outcome;
        }
    }
    // The service's own words for any failure, a 2xx reply without an address among them.
    std::string said = values.Evaluate(definition.errorMessage);
    said = std::string(TrimBytes(said, " \t\r\n"));
    // The fallbacks are tried in this order: no connection, an incomplete reply, a 2xx with no
    // address, and otherwise the status text, which is empty when the status line had no space.
    if (said.empty()) {
        if (reply.end == http::ExchangeEnd::HostUnreachable) {
            said = "无法连接服务器";
        } else if (!completed) {
            said = "没有收到完整的回复";
        } else if (succeeded) {
            said = "回复里没有短网址";
        } else {
            said = status.text;
        }
    }
    outcome.errorText = Shortened(std::move(said));
    return outcome;
}

DefinitionOutcome ShortenWithDefinition(const ServiceDefinition& definition, std::string_view longUrl,
                                        const Answers& answers)
{
    const RequestBuilding building = BuildDefinitionRequest(definition, longUrl, answers);
    if (!building.built) {
        return {std::nullopt, building.problem};
    }
    const DefinitionRequest& built = building.request;
    http::ExchangeRequest request;
    request.method = built.method;
    request.secure = built.secure;
    request.host = built.host;
    request.port = built.port;
    request.target = built.target;
    request.headerLines = built.headerLines;
    request.body = built.body;  // viewed: `building` outlives the exchange
    request.userAgent = "tamlo_shorturl";
    request.cookies = http::StoredCookies();
    request.settings = http::CurrentExchangeSettings();
    const http::ExchangeReply reply = http::Exchange(request);
    // Each cookie is stored under the host its Set-Cookie line came with, so later exchanges send
    // it through StoredCookies.
    for (const http::SetCookieLine& line : reply.cookies) {
        http::StoreCookie(line.host, {}, line.line);
    }
    return ReadDefinitionReply(definition, longUrl, answers, reply);
}

}  // namespace tamlo
