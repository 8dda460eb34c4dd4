#pragma once

// The raw request that the stand-in server's /echo path sends back.

#include <string>
#include <string_view>
#include <vector>

namespace tamlo::testing {

struct EchoedRequest {
    std::string requestLine;
    std::vector<std::string> headerLines;
    std::string body;
};

inline EchoedRequest ParseEcho(std::string_view raw)
{
    EchoedRequest echoed;
    const std::size_t headEnd = raw.find("\r\n\r\n");
    const std::string_view head = raw.substr(0, headEnd);
    echoed.body = headEnd == std::string_view::npos ? std::string() : std::string(raw.substr(headEnd + 4));
    std::size_t start = 0;
    for (bool first = true; start <= head.size(); first = false) {
        const std::size_t end = std::min(head.find("\r\n", start), head.size());
        const std::string line(head.substr(start, end - start));
        (first ? echoed.requestLine : echoed.headerLines.emplace_back()) = line;
        start = end + 2;
    }
    return echoed;
}

// The lines of the request, request line first, "Host:" line left out
// (its port changes from run to run).
inline std::vector<std::string> LinesWithoutHost(const EchoedRequest& echoed)
{
    std::vector<std::string> lines{echoed.requestLine};
    for (const std::string& line : echoed.headerLines) {
        if (!line.starts_with("Host: ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace tamlo::testing
