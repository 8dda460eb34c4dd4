#pragma once

// What the command line asks for. Parsing never prints: a usage error comes
// back as its one-line text.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tamlo {

enum class CommandAction {
    Shorten,
    ListHistory,
    ClearHistory,
    ListServices,
    AddService,
    RemoveService,
    Help,
    Version,
};

struct CommandLineOptions {
    CommandAction action = CommandAction::Shorten;
    std::size_t service = 0;  // index into Services
    // A service a user added, by name (letter case aside), in place of a
    // built-in one; or a definition file used without adding it.
    std::string addedService;
    std::string serviceFile;
    std::optional<std::string> prompt;  // what every {prompt:…} takes
    std::string definitionFile;         // --add-service
    bool replace = false;               // --replace: an added service of that name
    std::string removedService;         // --remove-service
    bool record = true;
    bool tsv = false;                    // each result as "long address<TAB>short address"
    bool fromStandardInput = false;      // the only address was "-"
    std::vector<std::string> addresses;  // UTF-8, as given
    std::string historyFilter;           // UTF-8; empty lists everything

    friend bool operator==(const CommandLineOptions&, const CommandLineOptions&) = default;
};

struct ParsedCommandLine {
    CommandLineOptions options;
    std::string usageError;  // empty when the line made sense
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help, UTF-8, ending with a line break.
std::string UsageText();

}  // namespace tamlo
