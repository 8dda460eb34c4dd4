/*
 * Turns the program's arguments into a CommandLineOptions or a one-line usage error, and builds
 * the --help text. ParseCommandLine runs getopt_long over copies of the arguments, using
 * LongOptions and the short string ":s:hV". As it goes, it counts the options that pick a service
 * and the options that pick an action. After the loop, the leftover words are checked against the
 * chosen action by rules in a fixed order. UsageText and the missing-service error take the
 * built-in names from Services through ServiceNames and ServiceChoices, so both texts follow that
 * table.
 */
#include "cli/command_line_options.h"

#include <getopt.h>

#include <algorithm>

#include "app/added_services.h"
#include "cli/option_table.h"
#include "history/history_location.h"
#include "services/service_table.h"

namespace tamlo {

namespace {

// A short option's id is its own letter, so getopt_long returns the same value for -s and
// --service. Long-only ids start at 1000, above any char, so they can never equal a letter, '?' or
// ':'.
enum OptionId {
    ServiceOption = 's',
    HelpOption = 'h',
    VersionOption = 'V',
    NoHistoryOption = 1000,
    HistoryOption,
    ClearHistoryOption,
    TsvOption,
    ServicesOption,
    AddServiceOption,
    RemoveServiceOption,
    ReplaceOption,
    ServiceFileOption,
    PromptOption,
};

// The all-null entry ends the table for getopt_long. Each flag pointer is null, so getopt_long
// returns the id itself.
constexpr option LongOptions[] = {
    {"service", required_argument, nullptr, ServiceOption},
    {"no-history", no_argument, nullptr, NoHistoryOption},
    {"tsv", no_argument, nullptr, TsvOption},
    {"history", no_argument, nullptr, HistoryOption},
    {"clear-history", no_argument, nullptr, ClearHistoryOption},
    {"services", no_argument, nullptr, ServicesOption},
    {"add-service", required_argument, nullptr, AddServiceOption},
    {"replace", no_argument, nullptr, ReplaceOption},
    {"remove-service", required_argument, nullptr, RemoveServiceOption},
    {"service-file", required_argument, nullptr, ServiceFileOption},
    {"prompt", required_argument, nullptr, PromptOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// "tamlo|baidu|bailu" with `separator` between the names.
std::string ServiceNames(const char* separator)
{
    std::string names;
    for (const ServiceEntry& service : Services) {
        names += names.empty() ? "" : separator;
        names += service.commandLineName;
    }
    return names;
}

// "用哪个服务缩短：tamlo（Tamlo短网址）、" and so on: the --service
// description's lines, two services to a line after the first.
std::vector<std::string> ServiceChoices()
{
    // With three services the result is two lines. The first is the heading, then service 0 and
    // "、". The second is service 1, "、", then service 2 with no separator after it.
    std::vector<std::string> lines{"用哪个服务缩短："};
    for (std::size_t index = 0; index < Services.size(); ++index) {
        if (index % 2 == 1) {
            lines.emplace_back();
        }
        lines.back() += std::string(Services.at(index).commandLineName) + "（" + Services.at(index).displayName + "）";
        // Every name but the last is followed by "、".
        lines.back() += index + 1 < Services.size() ? "、" : "";
    }
    return lines;
}

// Only usageError is read on failure, so the options are left at their defaults.
ParsedCommandLine Error(std::string text) { return ParsedCommandLine{{}, std::move(text)}; }

}  // namespace

std::string UsageText()
{
    // The same joined names appear in both --service synopsis lines.
    const std::string names = ServiceNames("|");
    const std::vector<OptionHelp> options = {
        {"-s, --service 服务", ServiceChoices()},
        {"    --service-file 文件", {"用服务定义文件（.sxcu）缩短，不添加它"}},
        {"    --prompt 文字", {"定义里要用户输入的值（默认用定义给出的）"}},
        {"-", {"从标准输入读取网址，每行一个"}},
        {"    --no-history", {"不把结果记入历史"}},
        {"    --tsv", {"每行输出原网址（按给出的原样）、一个制表符和", "短网址，便于与输入一一对应"}},
        {"    --history [文字]", {"列出历史记录，最新的在前；给出文字时只列出原网址或", "短网址含有该文字的记录"}},
        {"    --clear-history", {"清除历史记录"}},
        {"    --services", {"列出全部服务：名称、来源（内置或定义文件）和主机"}},
        {"    --add-service 文件", {"检查并添加服务定义文件（.sxcu）；同名的已添加服务", "只有加上 --replace 才替换"}},
        {"    --remove-service 名称", {"删除添加的服务（内置服务不能删除）"}},
        {"-h, --help", {"显示本说明"}},
        {"-V, --version", {"显示版本"}},
    };
    return "用法：tamlo_shorturl --service " + names +
           " [--no-history] [--tsv] 网址…\n"
           "      tamlo_shorturl --service " +
           names +
           " [--no-history] [--tsv] -\n"
           "      tamlo_shorturl --service-file 文件 [--prompt 文字] 网址…\n"
           "      tamlo_shorturl --history [文字]\n"
           "      tamlo_shorturl --clear-history\n"
           "      tamlo_shorturl --services\n"
           "      tamlo_shorturl --add-service 文件 [--replace]\n"
           "      tamlo_shorturl --remove-service 名称\n"
           "不带参数启动时打开窗口。\n"
           "\n" +
           OptionTable(options) +
           "\n"
           "每个短网址输出一行到标准输出；失败的网址不输出，在标准错误说明。\n"
           "退出状态：0 全部成功，1 有网址失败，2 用法错误。\n" +
           HistoryLocationHelp() + ServiceFolderHelp();
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // getopt wants writable C strings; it may reorder them, so it gets copies.
    std::vector<std::string> copies = arguments;
    // getopt_long needs a null pointer after the last argument, which argc does not count. The
    // pointers stay valid because copies is never resized after this.
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copies.size());

    CommandLineOptions options;
    int services = 0;  // --service, --service-file
    int actions = 0;   // --history, --clear-history, --services, --add-service, --remove-service, --help, --version
    optind = 0;        // start afresh: getopt keeps its place between calls
    opterr = 0;        // our own one-line messages instead of getopt's
    for (;;) {
        // Cleared each round, so a nonzero optopt at the check below can only have been set by
        // this call.
        optopt = 0;
        // Leading ':' tells a missing argument from an unknown option.
        const int id = getopt_long(argc, argv.data(), ":s:hV", LongOptions, nullptr);
        if (id == -1) {
            break;
        }
        // getopt has moved the word it just read to optind - 1; an unknown
        // letter inside a group of short options is named by optopt.
        std::string seen = argv.at(static_cast<std::size_t>(optind - 1));
        if (id == '?' && optopt != 0) {
            seen = std::string("-") + static_cast<char>(optopt);
        }
        switch (id) {
        case ServiceOption:
            // The returned entry lies inside Services, so subtracting data() gives its index; the
            // third entry gives 2.
            if (const ServiceEntry* service = ServiceWithCommandLineName(optarg)) {
                options.service = static_cast<std::size_t>(service - Services.data());
            } else if (*optarg != '\0') {
                options.addedService = optarg;  // known once the added services are read
            } else {
                return Error("--service 缺少服务名称");
            }
            // Each --service counts, so giving it twice trips the "only one" check below, even
            // when both name the same service.
            ++services;
            break;
        case ServiceFileOption:
            options.serviceFile = optarg;
            ++services;
            break;
        // A repeated --prompt replaces the earlier one and is not counted.
        case PromptOption: options.prompt = optarg; break;
        case ReplaceOption: options.replace = true; break;
        case ServicesOption:
            options.action = CommandAction::ListServices;
            ++actions;
            break;
        case AddServiceOption:
            options.action = CommandAction::AddService;
            options.definitionFile = optarg;
            ++actions;
            break;
        case RemoveServiceOption:
            options.action = CommandAction::RemoveService;
            options.removedService = optarg;
            ++actions;
            break;
        case NoHistoryOption: options.record = false; break;
        case TsvOption: options.tsv = true; break;
        case HistoryOption:
            options.action = CommandAction::ListHistory;
            ++actions;
            break;
        case ClearHistoryOption:
            options.action = CommandAction::ClearHistory;
            ++actions;
            break;
        case HelpOption:
            options.action = CommandAction::Help;
            ++actions;
            break;
        case VersionOption:
            options.action = CommandAction::Version;
            ++actions;
            break;
        // getopt_long returns ':' only because the option string starts with ':'.
        case ':': return Error("选项“" + seen + "”缺少参数");
        default: return Error("未知的选项“" + seen + "”");
        }
    }
    // Options may come after the addresses: getopt has moved those to the end.
    std::vector<std::string> words(argv.begin() + std::min(optind, argc), argv.begin() + argc);

    // This check comes before the help/version shortcut, so "--help --version" is an error,
    // although --help on its own overrides everything else.
    if (actions > 1) {
        return Error(
            "--history、--clear-history、--services、--add-service、--remove-service、--help、--version 只能选一个");
    }
    // Help and version answer whatever else the line holds, as tools do.
    if (options.action == CommandAction::Help || options.action == CommandAction::Version) {
        return ParsedCommandLine{options, {}};
    }
    // Because this is checked before the single-action branch, "--services --replace" gets this
    // message rather than the one about shortening options.
    if (options.replace && options.action != CommandAction::AddService) {
        return Error("--replace 只用于 --add-service");
    }
    if (actions == 1) {
        // A false record can only mean --no-history was given.
        if (services > 0 || !options.record || options.tsv || options.prompt) {
            return Error("--service、--service-file、--prompt、--no-history 和 --tsv 只用于缩短网址");
        }
        // ListServices, AddService and RemoveService got their values as option arguments, so no
        // free word is allowed.
        if (options.action != CommandAction::ListHistory && options.action != CommandAction::ClearHistory) {
            if (!words.empty()) {
                return Error("“" + words.front() + "”：这个选项不接受其他参数");
            }
            return ParsedCommandLine{options, {}};
        }
        // --history takes no word, which lists everything, or exactly one word, used as the
        // filter.
        if (options.action == CommandAction::ListHistory && words.size() <= 1) {
            options.historyFilter = words.empty() ? std::string() : words.front();
            return ParsedCommandLine{options, {}};
        }
        if (options.action == CommandAction::ClearHistory && words.empty()) {
            return ParsedCommandLine{options, {}};
        }
        return Error(options.action == CommandAction::ListHistory ? "--history 只接受一个筛选文字"
                                                                  : "--clear-history 不接受其他参数");
    }
    // From here the action is Shorten, and exactly one of --service or --service-file is required.
    if (services == 0) {
        return Error("缺少 --service " + ServiceNames("|") + "（或添加的服务名称、--service-file）");
    }
    if (services > 1) {
        return Error("--service 和 --service-file 只能给出一个");
    }
    if (words.empty()) {
        return Error("缺少要缩短的网址（或用 - 从标准输入读取）");
    }
    // For "--service tamlo - a.com", the "-" mixed with an address is refused.
    if (words.size() > 1 && std::find(words.begin(), words.end(), "-") != words.end()) {
        return Error("“-”（从标准输入读取）只能单独使用");
    }
    // A lone "-" sets fromStandardInput and leaves addresses empty; the addresses are read from
    // standard input later.
    options.fromStandardInput = words.size() == 1 && words.front() == "-";
    if (!options.fromStandardInput) {
        options.addresses = std::move(words);
    }
    return ParsedCommandLine{options, {}};
}

}  // namespace tamlo
