// URL decomposition against a reference written on std::string: the host,
// the port and the path must be exactly what the search rules give, the host
// must come from inside the input and the path must be a tail of it.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "text/text.h"
#include "web/url.h"

namespace {

bool IsLead(unsigned char byte) { return byte >= 0x80; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The first occurrence of `sought` at a character start at or after `from`
// (0-based); npos when there is none. An empty `sought` is found at 0.
std::size_t FindAtCharacter(const std::string& text, const std::string& sought, std::size_t from, bool ignoreCase)
{
    if (from >= text.size()) {
        return std::string::npos;
    }
    if (sought.empty()) {
        return 0;
    }
    for (std::size_t at = from; at + sought.size() <= text.size();) {
        bool same = true;
        for (std::size_t k = 0; k < sought.size() && same; ++k) {
            same = ignoreCase ? Lower(text[at + k]) == Lower(sought[k]) : text[at + k] == sought[k];
        }
        if (same) {
            return at;
        }
        at += IsLead(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return std::string::npos;
}

std::string ReferenceHost(const std::string& url, bool keepPort)
{
    const std::size_t scheme = FindAtCharacter(url, "http://", 0, false);
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 7;
    std::string host;
    if (start < url.size()) {
        const std::size_t slash = FindAtCharacter(url, "/", start, false);
        host = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    }
    if (!keepPort) {
        const std::size_t colon = FindAtCharacter(host, ":", 0, false);
        if (colon != std::string::npos) {
            host.resize(colon);
        }
    }
    // Letters are folded one character at a time: a trail byte stays as it is.
    for (std::size_t at = 0; at < host.size(); ++at) {
        if (IsLead(static_cast<unsigned char>(host[at]))) {
            ++at;
        } else {
            host[at] = Lower(host[at]);
        }
    }
    return host;
}

std::string ReferencePath(const std::string& url)
{
    const std::string host = ReferenceHost(url, false);
    const std::size_t hostAt = FindAtCharacter(url, host, 0, true);
    const std::size_t slash = FindAtCharacter(url, "/", hostAt == std::string::npos ? 0 : hostAt, false);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const tamlo::Text url(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& bytes = url.Str();

    const tamlo::Text host = tamlo::UrlHost(url);
    const tamlo::Text hostWithPort = tamlo::UrlHost(url, true);
    const tamlo::Text path = tamlo::UrlPath(url);
    const int port = tamlo::UrlPort(url);

    FUZZ_CHECK(host.Str() == ReferenceHost(bytes, false));
    FUZZ_CHECK(hostWithPort.Str() == ReferenceHost(bytes, true));
    FUZZ_CHECK(path.Str() == ReferencePath(bytes));

    // Never past the input: the host is a prefix of the host with its port,
    // both no longer than the URL; the path is "/" or a tail of the URL.
    FUZZ_CHECK(hostWithPort.Str().starts_with(host.Str()));
    FUZZ_CHECK(hostWithPort.Length() <= url.Length());
    FUZZ_CHECK(path.Str() == "/" || (path.Str().front() == '/' && bytes.ends_with(path.Str())));

    // A port made of a few plain digits reads as exactly that number.
    const std::size_t colon = FindAtCharacter(hostWithPort.Str(), ":", 0, false);
    if (colon == std::string::npos) {
        FUZZ_CHECK(port == 80);
    } else {
        const std::string digits = hostWithPort.Str().substr(colon + 1);
        bool plain = !digits.empty() && digits.size() <= 9;
        for (char c : digits) {
            plain = plain && c >= '0' && c <= '9';
        }
        if (plain) {
            FUZZ_CHECK(port == std::stoi(digits));
        }
    }
    return 0;
}
