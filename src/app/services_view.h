#pragma once

// The services a user added, as both windows show and change them: their
// pages for the tabs, read anew from the services folder each time, and the
// rows, adding and removing of the "服务…" dialog. Adding makes the same
// check as the command line.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/service_pages.h"

namespace tamlo {

class ServicesView {
public:
    // `wrap` is laid around every added page's routine (the history's
    // recording); nothing for no services folder at all.
    ServicesView(std::optional<std::filesystem::path> folder,
                 std::function<ServiceRoutine(const std::string& name, ServiceRoutine routine)> wrap);

    // The added services' pages, in name order. Reads the folder; what could
    // not be read is then in Problems.
    std::vector<ServicePage> AddedPages();
    const std::vector<std::string>& Problems() const { return problems_; }
    // The message to show once the window is open, naming each file that
    // could not be read; nothing when every file was.
    std::optional<std::string> ProblemsMessage() const;

    struct Row {
        std::string name;  // UTF-8, as the tab shows it
        std::string file;  // the definition file's path, UTF-8
        std::string host;
    };
    // Never a header's or an argument's value: they may hold a key.
    std::vector<Row> Rows();

    bool HasFolder() const { return folder_.has_value(); }
    // Adds the definition in `file`: the problem, or nothing when added.
    std::optional<std::string> Add(const std::filesystem::path& file);
    // The question before removing `name`.
    static std::string RemoveQuestion(const std::string& name);
    // Removes the service `name`: the problem, or nothing when removed.
    std::optional<std::string> Remove(const std::string& name);

private:
    std::optional<std::filesystem::path> folder_;
    std::function<ServiceRoutine(const std::string&, ServiceRoutine)> wrap_;
    std::vector<std::string> problems_;
};

}  // namespace tamlo
