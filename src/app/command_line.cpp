/*
 * Runs the program from the command line. It parses the arguments, then prints help or the
 * version, lists or clears the history, or shortens each address with the chosen service. Results
 * go to stdout, and most problems go to stderr behind the program-name prefix. Addresses arrive as
 * UTF-8, are converted to code page 936 for the routine, and results are converted back for
 * printing. A usage error exits with ExitUsageError, any failed address or history problem with
 * ExitSomeFailed, and an exception escaping Run with FatalExitCode.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/command_line_options.h"
#include "app/history_recording.h"
#include "app/missing_client.h"
#include "app/program.h"
#include "app/program_documents.h"
#include "app/progress_line.h"
#include "app/service_bindings.h"
#include "app/shorten_command.h"
#include "history/history_location.h"
#include "services/address_text.h"
#include "services/service_routines.h"
#include "text/code_page.h"

namespace tamlo {

namespace {

// Prefix for error lines; the "no history" notice and history problem lines are printed without
// it.
constexpr const char* Name = "tamlo_shorturl: ";

void PrintLine(std::FILE* stream, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    // A script (or a kill) sees each line as soon as it is decided.
    std::fflush(stream);
}

// One address per line; a CR before the line break (files from Windows) and
// empty lines are dropped.
std::vector<std::string> ReadAddressLines(std::istream& input)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(input, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string LocalTime(std::int64_t milliseconds)
{
    // Integer division drops the milliseconds: 1500 ms becomes second 1.
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // 32 bytes hold the 19 characters of "YYYY-MM-DD HH:MM:SS" and the terminating NUL.
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

int ListHistory(const HistoryStore& store, const std::string& filter)
{
    // Entries that were read are printed even when a problem is reported; the problem follows on
    // stderr.
    const HistoryListing listing = store.List(filter);
    // Someone at a terminal learns why nothing came; a script reads nothing.
    if (listing.entries.empty() && !listing.problem && ::isatty(2) != 0) {
        PrintLine(stderr, "（无历史记录）");
    }
    for (const HistoryEntry& entry : listing.entries) {
        std::string line = LocalTime(entry.madeAtMs);
        // Tab-separated fields: local time, service, short address, long address.
        for (const std::string* field : {&entry.service, &entry.shortUrl, &entry.longUrl}) {
            line += '\t';
            line += *field;
        }
        PrintLine(stdout, line);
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

int Shorten(const CommandLineOptions& options, const HistoryStore& store)
{
    // With standard input, addresses given as arguments are not used.
    const std::vector<std::string> addresses =
        options.fromStandardInput ? ReadAddressLines(std::cin) : options.addresses;
    const int total = static_cast<int>(addresses.size());

    ProgramDocuments documents;
    const ServiceRoutine routine = BindServiceRoutines(documents.Replies()).at(options.service);
    const char* serviceKey = Services.at(options.service).key;
    HistoryProblemLines problemLines;
    // The progress line is drawn only for standard-input batches above ProgressThreshold and only
    // when stderr is a terminal, so a redirected stderr never gets it.
    ProgressLine progress(stderr, options.fromStandardInput && total > ProgressThreshold && ::isatty(2) != 0, total);

    int failures = 0;
    int done = 0;
    for (const std::string& address : addresses) {
        const Text longUrl = AddressFromUtf8(address);
        const Text result = longUrl.IsEmpty() ? Text() : routine(longUrl);
        // The progress line is wiped before anything is printed and redrawn by Show afterwards, so
        // output lines never mix with it.
        progress.Wipe();
        if (longUrl.IsEmpty()) {
            PrintLine(stderr, Name + GbkToUtf8(Text(EmptySourceMessage)));
            ++failures;
        } else if (result == Text(ServiceFallbackText)) {
            PrintLine(stderr, Name + address + ": " + GbkToUtf8(result));
            ++failures;
        } else {
            // Into the history first: a kill after the print never loses it.
            if (options.record) {
                if (const std::optional<HistoryProblem> problem =
                        RecordShortening(store, serviceKey, longUrl, result)) {
                    // Whether this problem gets a line is decided by LineFor; when it gives none,
                    // nothing is printed.
                    if (const std::optional<std::string> line = problemLines.LineFor(*problem)) {
                        PrintLine(stderr, *line);
                    }
                }
            }
            // The address as given, so that a script can match it to its input.
            PrintLine(stdout, options.tsv ? address + '\t' + GbkToUtf8(result) : GbkToUtf8(result));
        }
        progress.Show(++done, failures);
    }
    return failures == 0 ? ExitAllShortened : ExitSomeFailed;
}

int Run(int argc, char** argv)
{
    const ParsedCommandLine parsed = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (!parsed.usageError.empty()) {
        PrintLine(stderr, Name + parsed.usageError + "（详见 tamlo_shorturl --help）");
        return ExitUsageError;
    }
    const CommandLineOptions& options = parsed.options;
    // The store is made before the action is known, help and version included.
    const HistoryStore store(DefaultHistoryFile());
    switch (options.action) {
    // UsageText is printed as it is, with no line break added.
    case CommandAction::Help: std::fputs(UsageText().c_str(), stdout); return ExitAllShortened;
    case CommandAction::Version:
        PrintLine(stdout, std::string("tamlo_shorturl ") + ProgramVersion);
        return ExitAllShortened;
    case CommandAction::ListHistory: return ListHistory(store, options.historyFilter);
    case CommandAction::ClearHistory: return ClearHistory(store);
    case CommandAction::Shorten: break;
    }
    return Shorten(options, store);
}

}  // namespace

int RunCommandLine(int argc, char** argv)
{
    // Installed before Run, so a missing client during any shortening is reported on stderr behind
    // the prefix.
    InstallMissingClientPolicy([](const Text& message) { PrintLine(stderr, Name + GbkToUtf8(message)); });
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        PrintLine(stderr, Name + GbkToUtf8(Text(OutOfMemoryMessage)));
    } catch (...) {
        PrintLine(stderr, std::string(Name) + "内部错误");
    }
    return FatalExitCode;
}

}  // namespace tamlo
