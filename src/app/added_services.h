#pragma once

// The services a user added: one definition file each (.sxcu) in the
// program's services folder, read at start. A file that cannot be read or is
// refused is reported with its name and what is wrong; the others load.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/service_definition.h"

namespace tamlo {

// Linux: $XDG_CONFIG_HOME/tamlo_shorturl/services, or ~/.config/... when
// XDG_CONFIG_HOME is unset or not absolute. Windows:
// %APPDATA%\tamlo_shorturl\services. Nothing when neither gives a path.
std::optional<std::filesystem::path> DefaultServiceFolder();

// Where added services are kept, as --help tells the user: the rule above in
// this system's terms, lines ending in "\n".
std::string ServiceFolderHelp();

inline constexpr std::string_view DefinitionExtension = ".sxcu";

struct AddedService {
    ServiceDefinition definition;  // its name is the service's
    std::filesystem::path file;
};

struct AddedServices {
    std::vector<AddedService> services;  // by name, letter case aside
    std::vector<std::string> problems;   // one line each, UTF-8, naming the file
};

// Reads a definition file: refused when it cannot be read, is larger than
// MaxDefinitionBytes, or its content is refused; `problem` names the file.
struct DefinitionFileReading {
    std::optional<ServiceDefinition> definition;
    std::string problem;
};
DefinitionFileReading ReadDefinitionFile(const std::filesystem::path& file);

// Every .sxcu file of `folder` (none when the folder does not exist). A name
// that a built-in service or an earlier file (by file name) has is refused.
AddedServices LoadAddedServices(const std::filesystem::path& folder);

// Whether `name` is one of the built-in services' (their command-line names
// and tab texts), letter case aside.
bool IsBuiltInServiceName(std::string_view name);

// The file a service named `name` is kept in: its name with every byte but
// ASCII letters, digits, '-', '_' and '.' percent-encoded, and the extension.
std::string DefinitionFileName(std::string_view name);

// Checks `source`, copies it into `folder` (made when missing) as
// DefinitionFileName of its service and gives the name. Refused when the
// file is, or when the name is taken (a built-in one always; an added one
// unless `replace`).
struct AddingOutcome {
    std::optional<std::string> name;
    std::string problem;
};
AddingOutcome AddDefinitionFile(const std::filesystem::path& source, const std::filesystem::path& folder, bool replace);

// Removes the added service of that name (letter case aside); the problem,
// or "" when it is gone.
std::string RemoveAddedService(const std::filesystem::path& folder, std::string_view name);

}  // namespace tamlo
