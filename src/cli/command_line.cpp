#include "cli/command_line.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/added_services.h"
#include "app/fatal_exit.h"
#include "app/history_recording.h"
#include "app/local_time.h"
#include "app/missing_client.h"
#include "app/program_documents.h"
#include "app/service_bindings.h"
#include "app/shorten_command.h"
#include "cli/command_line_options.h"
#include "cli/console_text.h"
#include "cli/progress_line.h"
#include "history/history_location.h"
#include "services/address_text.h"
#include "services/definition_request.h"
#include "services/definition_routine.h"
#include "services/service_routines.h"
#include "services/short_address.h"
#include "text/ascii.h"
#include "text/code_page.h"
#include "text/printable_text.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

constexpr const char* Name = "tamlo_shorturl: ";

// Every line goes out through PrintableText: much of what the command line
// prints came from a service, the history file or a script's input.
void PrintLine(std::FILE* stream, const std::string& line)
{
    WriteText(stream, PrintableText(line) + '\n');
    // A script (or a kill) sees each line as soon as it is decided.
    std::fflush(stream);
}

// One line of tab-separated fields; a tab or line break inside a field is
// escaped with the rest, so it cannot add a column or a line.
void PrintFields(std::FILE* stream, std::initializer_list<std::string_view> fields)
{
    std::string line;
    const char* separator = "";
    for (const std::string_view field : fields) {
        line += separator;
        line += PrintableText(field);
        separator = "\t";
    }
    WriteText(stream, line + '\n');
    std::fflush(stream);
}

// Why a reply's text is not taken for a short address, after the fallback.
const char* FaultReason(ShortAddressFault fault)
{
    switch (fault) {
    case ShortAddressFault::NotHttp: return "（回复不是 http 或 https 网址）";
    case ShortAddressFault::NoHost: return "（回复的网址没有主机名）";
    case ShortAddressFault::BlankOrControl: return "（回复的网址含有空白或控制字符）";
    case ShortAddressFault::NotCodePageText: return "（回复含有无法识别的字符）";
    case ShortAddressFault::TooLong: return "（回复的网址超过 2048 字节）";
    }
    return "";
}

// One address per line; a UTF-8 byte order mark in front of the first (as
// some Windows editors save), a CR before the line break (files from
// Windows) and empty lines are dropped.
std::vector<std::string> ReadAddressLines(std::istream& input)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    std::vector<std::string> lines;
    std::string line;
    for (bool first = true; std::getline(input, line); first = false) {
        if (first && line.starts_with(ByteOrderMark)) {
            line.erase(0, ByteOrderMark.size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

int ListHistory(const HistoryStore& store, const std::string& filter)
{
    const HistoryListing listing = store.List(filter);
    // Someone at a terminal learns why nothing came; a script reads nothing.
    if (listing.entries.empty() && !listing.problem && IsInteractiveTerminal(stderr)) {
        PrintLine(stderr, "（无历史记录）");
    }
    for (const HistoryEntry& entry : listing.entries) {
        // Records written before short addresses were checked may hold anything.
        PrintFields(stdout, {FormatLocalTime(entry.madeAtMs), entry.service, entry.shortUrl, entry.longUrl});
    }
    if (listing.problem) {
        PrintLine(stderr, Name + DescribeHistoryProblem(*listing.problem));
        return ExitSomeFailed;
    }
    return ExitAllShortened;
}

int ClearHistory(const HistoryStore& store)
{
    if (const std::optional<HistoryProblem> problem = store.Clear()) {
        PrintLine(stderr, Name + DescribeHistoryProblem(*problem));
        return ExitSomeFailed;
    }
    return ExitAllShortened;
}

// One address's outcome: the short address (code page 936), or what to say
// after the address on standard error.
struct Attempt {
    Text shortAddress;
    std::string failure;
};
using Shortener = std::function<Attempt(const std::string& address, const Text& longUrl)>;

Shortener BuiltInShortener(const ServiceRoutine& routine)
{
    return [routine](const std::string&, const Text& longUrl) {
        const Text result = routine(longUrl);
        if (result == GbkText(UserText::ServiceFallback)) {
            return Attempt{{}, GbkToUtf8(result)};
        }
        if (const std::optional<ShortAddressFault> fault = FindShortAddressFault(result)) {
            // What the reply held is not shown: it could be anything.
            return Attempt{{}, std::string(Utf8Text(UserText::ServiceFallback)) + FaultReason(*fault)};
        }
        return Attempt{result, {}};
    };
}

// A service a user added: the address goes out as it was given (UTF-8);
// every question takes --prompt's text or its own default.
Shortener AddedShortener(const ServiceDefinition& definition, const std::optional<std::string>& prompt)
{
    Answers answers;
    for (const Placeholder& question : QuestionsOf(definition)) {
        const bool typed = question.kind == PlaceholderKind::Prompt && prompt;
        answers.emplace_back(question, typed ? *prompt : DefaultAnswer(question));
    }
    return [&definition, answers](const std::string& address, const Text&) {
        const DefinitionOutcome outcome = ShortenWithDefinition(definition, address, answers);
        if (!outcome.shortAddress) {
            return Attempt{{}, std::string(Utf8Text(UserText::ServiceFallback)) + "（" + outcome.errorText + "）"};
        }
        return Attempt{Utf8ToGbk(Text(*outcome.shortAddress)), {}};
    };
}

int Shorten(const CommandLineOptions& options, const HistoryStore& store, const std::string& serviceKey,
            const Shortener& shorten)
{
    const std::vector<std::string> addresses =
        options.fromStandardInput ? ReadAddressLines(StandardInput()) : options.addresses;
    const int total = static_cast<int>(addresses.size());

    HistoryProblemLines problemLines;
    const bool showProgress = options.fromStandardInput && total > ProgressThreshold && IsInteractiveTerminal(stderr);
    ProgressLine progress(stderr, showProgress, total);

    int failures = 0;
    int done = 0;
    for (const std::string& address : addresses) {
        const Text longUrl = AddressFromUtf8(address);
        const Attempt attempt = longUrl.IsEmpty() ? Attempt{} : shorten(address, longUrl);
        progress.Wipe();
        if (longUrl.IsEmpty()) {
            PrintLine(stderr, Name + std::string(Utf8Text(UserText::EmptySource)));
            ++failures;
        } else if (!attempt.failure.empty()) {
            PrintLine(stderr, Name + address + ": " + attempt.failure);
            ++failures;
        } else {
            // Into the history first: a kill after the print never loses it.
            if (options.record) {
                if (const std::optional<HistoryProblem> problem =
                        RecordShortening(store, serviceKey.c_str(), longUrl, attempt.shortAddress)) {
                    if (const std::optional<std::string> line = problemLines.LineFor(*problem)) {
                        PrintLine(stderr, *line);
                    }
                }
            }
            // The address as given, so that a script can match it to its input.
            const std::string shortAddress = GbkToUtf8(attempt.shortAddress);
            if (options.tsv) {
                PrintFields(stdout, {address, shortAddress});
            } else {
                PrintLine(stdout, shortAddress);
            }
        }
        progress.Show(++done, failures);
    }
    return failures == 0 ? ExitAllShortened : ExitSomeFailed;
}

// The added services, their problems said once on standard error.
AddedServices LoadAndReport(const std::optional<std::filesystem::path>& folder)
{
    AddedServices added = folder ? LoadAddedServices(*folder) : AddedServices{};
    for (const std::string& problem : added.problems) {
        PrintLine(stderr, Name + problem);
    }
    return added;
}

int ListServices(const std::optional<std::filesystem::path>& folder)
{
    for (const ServiceEntry& service : Services) {
        PrintFields(stdout, {service.commandLineName, "内置", service.host});
    }
    // Never a header or an argument: they may hold a key.
    for (const AddedService& service : LoadAndReport(folder).services) {
        PrintFields(stdout, {service.definition.name, PathToUtf8(service.file), RequestHost(service.definition)});
    }
    return ExitAllShortened;
}

int AddService(const CommandLineOptions& options, const std::optional<std::filesystem::path>& folder)
{
    if (!folder) {
        PrintLine(stderr, Name + std::string(Utf8Text(UserText::ServicesNoFolder)));
        return ExitSomeFailed;
    }
    const AddingOutcome added = AddDefinitionFile(PathFromUtf8(options.definitionFile), *folder, options.replace);
    if (!added.name) {
        PrintLine(stderr, Name + added.problem);
        return ExitSomeFailed;
    }
    PrintLine(stdout, *added.name);
    return ExitAllShortened;
}

int RemoveService(const CommandLineOptions& options, const std::optional<std::filesystem::path>& folder)
{
    const std::string problem = folder ? RemoveAddedService(*folder, options.removedService)
                                       : std::string(Utf8Text(UserText::ServicesNoFolder));
    if (!problem.empty()) {
        PrintLine(stderr, Name + problem);
        return ExitSomeFailed;
    }
    return ExitAllShortened;
}

// Shortening through a service a user added, or a definition file given
// for this run only.
int ShortenAdded(const CommandLineOptions& options, const HistoryStore& store,
                 const std::optional<std::filesystem::path>& folder)
{
    std::optional<ServiceDefinition> definition;
    if (!options.serviceFile.empty()) {
        DefinitionFileReading reading = ReadDefinitionFile(PathFromUtf8(options.serviceFile));
        if (!reading.definition) {
            PrintLine(stderr, Name + reading.problem);
            return ExitUsageError;
        }
        definition = std::move(reading.definition);
    } else {
        AddedServices added = LoadAndReport(folder);
        for (AddedService& service : added.services) {
            if (LowerAscii(service.definition.name) == LowerAscii(options.addedService)) {
                definition = std::move(service.definition);
            }
        }
        if (!definition) {
            std::string names;
            for (const ServiceEntry& service : Services) {
                names += (names.empty() ? "" : "、") + std::string(service.commandLineName);
            }
            for (const AddedService& service : added.services) {
                names += "、" + service.definition.name;
            }
            PrintLine(stderr, std::string(Name) + "未知的服务“" + options.addedService + "”，可用 " + names +
                                  "（详见 tamlo_shorturl --help）");
            return ExitUsageError;
        }
    }
    return Shorten(options, store, definition->name, AddedShortener(*definition, options.prompt));
}

int Run(const std::vector<std::string>& arguments)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.usageError.empty()) {
        PrintLine(stderr, Name + parsed.usageError + "（详见 tamlo_shorturl --help）");
        return ExitUsageError;
    }
    const CommandLineOptions& options = parsed.options;
    const HistoryStore store(DefaultHistoryFile());
    switch (options.action) {
    case CommandAction::Help: WriteText(stdout, UsageText()); return ExitAllShortened;
    case CommandAction::Version:
        PrintLine(stdout, std::string("tamlo_shorturl ") + ProgramVersion);
        return ExitAllShortened;
    case CommandAction::ListHistory: return ListHistory(store, options.historyFilter);
    case CommandAction::ClearHistory: return ClearHistory(store);
    case CommandAction::ListServices: return ListServices(DefaultServiceFolder());
    case CommandAction::AddService: return AddService(options, DefaultServiceFolder());
    case CommandAction::RemoveService: return RemoveService(options, DefaultServiceFolder());
    case CommandAction::Shorten: break;
    }
    if (!options.addedService.empty() || !options.serviceFile.empty()) {
        return ShortenAdded(options, store, DefaultServiceFolder());
    }
    ProgramDocuments documents;
    const ServiceRoutine routine = BindServiceRoutines(documents.Replies()).at(options.service);
    return Shorten(options, store, Services.at(options.service).key, BuiltInShortener(routine));
}

}  // namespace

int RunCommandLine(int argc, char** argv) { return RunCommandLine(std::vector<std::string>(argv, argv + argc)); }

int RunCommandLine(const std::vector<std::string>& arguments)
{
    InstallMissingClientPolicy([](const Text& message) { PrintLine(stderr, Name + GbkToUtf8(message)); });
    try {
        return Run(arguments);
    } catch (const std::bad_alloc&) {
        PrintLine(stderr, Name + std::string(Utf8Text(UserText::OutOfMemory)));
    } catch (...) {
        PrintLine(stderr, std::string(Name) + "内部错误");
    }
    return FatalExitCode;
}

}  // namespace tamlo
