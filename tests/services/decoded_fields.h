#pragma once

// Reading what services_stand_in.py decoded: fields as (name, value) bytes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tamlo {

using DecodedFields = std::vector<std::pair<std::string, std::string>>;

inline std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// One line "standard ..." or "semicolon ...": tokens NAMEHEX:VALUEHEX after
// the first word.
inline DecodedFields ParseFieldLine(const std::string& line)
{
    std::istringstream tokens(line);
    std::string token;
    tokens >> token;  // the decoder's name
    DecodedFields fields;
    while (tokens >> token) {
        const std::size_t colon = token.find(':');
        fields.emplace_back(FromHex(token.substr(0, colon)), FromHex(token.substr(colon + 1)));
    }
    return fields;
}

struct DecodedRequest {
    std::string host;
    DecodedFields standard;   // fields end at "&"
    DecodedFields semicolon;  // fields end at "&" or ";"
};

// The records the stand-in wrote into `dir` since the last call, oldest
// first; they are removed, so the next call sees only newer ones.
inline std::vector<DecodedRequest> TakeDecodedRequests(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("decoded-", 0) == 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<DecodedRequest> requests;
    for (const auto& file : files) {
        std::string hostLine;
        std::string standardLine;
        std::string semicolonLine;
        {
            // Closed before the removal: Windows removes no open file.
            std::ifstream input(file);
            std::getline(input, hostLine);
            std::getline(input, standardLine);
            std::getline(input, semicolonLine);
        }
        requests.push_back(
            {hostLine.substr(hostLine.find(' ') + 1), ParseFieldLine(standardLine), ParseFieldLine(semicolonLine)});
        std::filesystem::remove(file);
    }
    return requests;
}

}  // namespace tamlo
