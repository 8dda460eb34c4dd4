/*
 * Turns the program's argument words into CommandLineOptions or a one-line usage error, using
 * getopt_long over copies of the words. The loop reads every option, recording the service index,
 * the history flag and any action, and stops at the first bad option. The leftover words are then
 * checked against what was chosen. Help and version win over everything else, the history actions
 * refuse shortening options and extra words, and shortening needs a service plus either addresses
 * or a lone "-" for standard input.
 */
#include "app/command_line_options.h"

#include <getopt.h>

#include <algorithm>

#include "app/history_recording.h"

namespace tamlo {

namespace {

// Short options use their own letters as ids, and the long-only ones start at 1000, so none can
// clash with a character getopt returns, including '?' and ':'.
enum OptionId { ServiceOption = 's', HelpOption = 'h', VersionOption = 'V', NoHistoryOption = 1000,
                HistoryOption, ClearHistoryOption };

// getopt_long stops at the all-null entry, so it must stay last.
constexpr option LongOptions[] = {
    {"service", required_argument, nullptr, ServiceOption},
    {"no-history", no_argument, nullptr, NoHistoryOption},
    {"history", no_argument, nullptr, HistoryOption},
    {"clear-history", no_argument, nullptr, ClearHistoryOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// Linear search of ServiceKeys: the position of the match is the service's index, and a name that
// is no key, such as "bitly", gives -1.
int ServiceIndex(const std::string& name)
{
    for (std::size_t index = 0; index < ServiceKeys.size(); ++index) {
        if (name == ServiceKeys.at(index)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// An error result carries default options and the message for the caller to print.
ParsedCommandLine Error(std::string text)
{
    return ParsedCommandLine{{}, std::move(text)};
}

}  // namespace

std::string UsageText()
{
    return "用法：tamlo_shorturl --service tamlo|baidu|bailu [--no-history] 网址…\n"
           "      tamlo_shorturl --service tamlo|baidu|bailu [--no-history] -\n"
           "      tamlo_shorturl --history [文字]\n"
           "      tamlo_shorturl --clear-history\n"
           "不带参数启动时打开窗口。\n"
           "\n"
           "  -s, --service 服务  用哪个服务缩短：tamlo（Tamlo短网址）、baidu（百度短网址）、\n"
           "                      bailu（百路短网址）\n"
           "  -                   从标准输入读取网址，每行一个\n"
           "      --no-history    不把结果记入历史\n"
           "      --history [文字] 列出历史记录，最新的在前；给出文字时只列出原网址或\n"
           "                      短网址含有该文字的记录\n"
           "      --clear-history 清除历史记录\n"
           "  -h, --help          显示本说明\n"
           "  -V, --version       显示版本\n"
           "\n"
           "每个短网址输出一行到标准输出；失败的网址不输出，在标准错误说明。\n"
           "退出状态：0 全部成功，1 有网址失败，2 用法错误。\n"
           "历史记录保存在 $XDG_DATA_HOME/tamlo_shorturl/history.sqlite\n"
           "（未设置 XDG_DATA_HOME 时为 ~/.local/share/tamlo_shorturl/history.sqlite）。\n";
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // getopt wants writable C strings; it may reorder them, so it gets copies.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // argc leaves out the trailing null, which getopt expects to find at argv[argc].
    const int argc = static_cast<int>(copies.size());

    CommandLineOptions options;
    bool serviceGiven = false;
    int actions = 0;  // --history, --clear-history, --help, --version
    optind = 0;       // start afresh: getopt keeps its place between calls
    opterr = 0;       // our own one-line messages instead of getopt's
    for (;;) {
        // Reset each round so that optopt is nonzero below only when this very call set it.
        optopt = 0;
        // Leading ':' tells a missing argument from an unknown option.
        const int id = getopt_long(argc, argv.data(), ":s:hV", LongOptions, nullptr);
        if (id == -1) {
            break;
        }
        // getopt has moved the word it just read to optind - 1; an unknown
        // letter inside a group of short options is named by optopt.
        std::string seen = argv.at(static_cast<std::size_t>(optind - 1));
        // For an unknown long option optopt stays 0, so the whole word is named; for "-Vx" only
        // the letter is named, giving "-x".
        if (id == '?' && optopt != 0) {
            seen = std::string("-") + static_cast<char>(optopt);
        }
        switch (id) {
        case ServiceOption:
            // optarg is set for every required_argument option, so it is never null here.
            options.service = ServiceIndex(optarg);
            if (options.service < 0) {
                return Error(std::string("未知的服务“") + optarg + "”，可用 tamlo、baidu、bailu");
            }
            serviceGiven = true;
            break;
        case NoHistoryOption: options.record = false; break;
        case HistoryOption: options.action = CommandAction::ListHistory; ++actions; break;
        case ClearHistoryOption: options.action = CommandAction::ClearHistory; ++actions; break;
        case HelpOption: options.action = CommandAction::Help; ++actions; break;
        case VersionOption: options.action = CommandAction::Version; ++actions; break;
        // ':' arises only because the option string starts with ':'; for example, a final "-s"
        // with no value lands here.
        case ':': return Error("选项“" + seen + "”缺少参数");
        default: return Error("未知的选项“" + seen + "”");
        }
    }
    // Options may come after the addresses: getopt has moved those to the end.
    std::vector<std::string> words(argv.begin() + std::min(optind, argc), argv.begin() + argc);

    // Counted rather than compared, so repeating one action, as in --history --history, is also
    // refused.
    if (actions > 1) {
        return Error("--history、--clear-history、--help、--version 只能选一个");
    }
    // Help and version answer whatever else the line holds, as tools do.
    if (options.action == CommandAction::Help || options.action == CommandAction::Version) {
        return ParsedCommandLine{options, {}};
    }
    if (actions == 1) {
        // With a history action, --service, or --no-history (which set record to false), is a
        // usage error.
        if (serviceGiven || !options.record) {
            return Error("--service 和 --no-history 只用于缩短网址");
        }
        // At most one leftover word is the filter; with none, the filter is the empty string.
        if (options.action == CommandAction::ListHistory && words.size() <= 1) {
            options.historyFilter = words.empty() ? std::string() : words.front();
            return ParsedCommandLine{options, {}};
        }
        if (options.action == CommandAction::ClearHistory && words.empty()) {
            return ParsedCommandLine{options, {}};
        }
        // Reached only with extra words: more than one after --history, or any after
        // --clear-history.
        return Error(options.action == CommandAction::ListHistory ? "--history 只接受一个筛选文字"
                                                                  : "--clear-history 不接受其他参数");
    }
    if (!serviceGiven) {
        return Error("缺少 --service tamlo|baidu|bailu");
    }
    if (words.empty()) {
        return Error("缺少要缩短的网址（或用 - 从标准输入读取）");
    }
    // Mixing "-" with addresses, as in "a.cn -", is refused.
    if (words.size() > 1 && std::find(words.begin(), words.end(), "-") != words.end()) {
        return Error("“-”（从标准输入读取）只能单独使用");
    }
    // A lone "-" switches to standard input and leaves addresses empty.
    options.fromStandardInput = words.size() == 1 && words.front() == "-";
    if (!options.fromStandardInput) {
        options.addresses = std::move(words);
    }
    return ParsedCommandLine{options, {}};
}

}  // namespace tamlo
