// The command line's words as the program reads them: what each form asks
// for, and the one-line message of each usage error.
#include "cli/command_line_options.h"

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// One accepted command line: the words after the program name, and the whole options value that
// parsing must produce, compared field by field with ==.
struct AcceptedCase {
    const char* name;
    std::vector<std::string> words;  // after the program name
    CommandLineOptions expected;
};

// Options for shortening. service is an index, which the cases below show as 0 for tamlo, 1 for
// baidu and 2 for bailu. record false stands for --no-history; every other field keeps its
// default.
CommandLineOptions Shorten(std::size_t service, std::vector<std::string> addresses, bool record = true)
{
    CommandLineOptions options;
    options.service = service;
    options.addresses = std::move(addresses);
    options.record = record;
    return options;
}

// Options for an action other than shortening, with the history filter that only --history uses.
CommandLineOptions Action(CommandAction action, std::string filter = {})
{
    CommandLineOptions options;
    options.action = action;
    options.historyFilter = std::move(filter);
    return options;
}

TEST(CommandLineOptionsTest, AcceptedForms)
{
    // Expected values that differ from a helper's result in one more field are built here before
    // the table.
    CommandLineOptions fromInput = Shorten(2, {});
    fromInput.fromStandardInput = true;
    CommandLineOptions tsv = Shorten(2, {"http://a"});
    tsv.tsv = true;
    CommandLineOptions added = Shorten(0, {"http://a"});
    added.addedService = "Shlink";
    CommandLineOptions fromFile = Shorten(0, {"http://a"});
    fromFile.serviceFile = "s.sxcu";
    fromFile.prompt = "key";
    CommandLineOptions adding = Action(CommandAction::AddService);
    adding.definitionFile = "is.gd.sxcu";
    adding.replace = true;
    CommandLineOptions removing = Action(CommandAction::RemoveService);
    removing.removedService = "is.gd";
    // The table shows that options may follow addresses and that --no-hist is taken as
    // --no-history. It also shows that --help overrides a full shortening request and that "--"
    // makes "-odd" an address. A lone "-" reads standard input with no addresses listed, and an
    // empty word still counts as an address.
    const AcceptedCase cases[] = {
        {"one address", {"--service", "tamlo", "http://a"}, Shorten(0, {"http://a"})},
        {"joined value, several addresses",
         {"--service=baidu", "http://a", "http://b"},
         Shorten(1, {"http://a", "http://b"})},
        {"short option, options after the address",
         {"http://a", "-s", "bailu", "--no-history"},
         Shorten(2, {"http://a"}, false)},
        {"abbreviated long option", {"--service", "tamlo", "http://a", "--no-hist"}, Shorten(0, {"http://a"}, false)},
        {"a name no built-in service has: an added one", {"-s", "Shlink", "http://a"}, added},
        {"a definition file and a prompt's text",
         {"--service-file", "s.sxcu", "--prompt", "key", "http://a"},
         fromFile},
        {"services", {"--services"}, Action(CommandAction::ListServices)},
        {"add a service, replacing", {"--add-service", "is.gd.sxcu", "--replace"}, adding},
        {"remove a service", {"--remove-service", "is.gd"}, removing},
        {"-- lets an address start with a dash", {"-s", "tamlo", "--", "-odd"}, Shorten(0, {"-odd"})},
        {"standard input", {"--service", "bailu", "-"}, fromInput},
        {"empty address is still an address", {"-s", "tamlo", ""}, Shorten(0, {""})},
        {"history, everything", {"--history"}, Action(CommandAction::ListHistory)},
        {"history with a filter", {"--history", "例子"}, Action(CommandAction::ListHistory, "例子")},
        {"clear", {"--clear-history"}, Action(CommandAction::ClearHistory)},
        {"help wins over the rest", {"--service", "tamlo", "http://a", "--help"}, Action(CommandAction::Help)},
        {"version", {"-V"}, Action(CommandAction::Version)},
        {"tab-separated results", {"-s", "bailu", "http://a", "--tsv"}, tsv},
    };
    for (const AcceptedCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // ParseCommandLine gets the full argument list, so a program name is put first and the
        // case's words follow it.
        std::vector<std::string> arguments{"tamlo_shorturl"};
        arguments.insert(arguments.end(), testCase.words.begin(), testCase.words.end());
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        // An empty usageError is how parsing says the line was accepted.
        EXPECT_EQ(parsed.usageError, "");
        EXPECT_EQ(parsed.options, testCase.expected);
    }
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> words;
    const char* message;
};

TEST(CommandLineOptionsTest, UsageErrorsSayWhatIsWrongInOneLine)
{
    // Each refusal is matched by its exact message. Any shortening-only option next to an action
    // gives one shared message, and two actions give the list of actions. An unknown option quotes
    // the word as typed, and "-" is accepted only as the sole address.
    const RefusedCase cases[] = {
        {"no service", {"http://a"}, "缺少 --service tamlo|baidu|bailu（或添加的服务名称、--service-file）"},
        {"a service and a file",
         {"-s", "tamlo", "--service-file", "a.sxcu", "http://a"},
         "--service 和 --service-file 只能给出一个"},
        {"an empty service name", {"-s", "", "http://a"}, "--service 缺少服务名称"},
        {"replace without adding", {"--replace", "-s", "tamlo", "http://a"}, "--replace 只用于 --add-service"},
        {"services with a word", {"--services", "all"}, "“all”：这个选项不接受其他参数"},
        {"add with a prompt",
         {"--add-service", "a.sxcu", "--prompt", "x"},
         "--service、--service-file、--prompt、--no-history 和 --tsv 只用于缩短网址"},
        {"service without its value", {"http://a", "--service"}, "选项“--service”缺少参数"},
        {"no address", {"--service", "tamlo"}, "缺少要缩短的网址（或用 - 从标准输入读取）"},
        {"unknown long option", {"--colour", "-s", "tamlo", "http://a"}, "未知的选项“--colour”"},
        {"unknown short option", {"-x", "-s", "tamlo", "http://a"}, "未知的选项“-x”"},
        {"dash among addresses", {"-s", "tamlo", "http://a", "-"}, "“-”（从标准输入读取）只能单独使用"},
        {"two actions",
         {"--history", "--clear-history"},
         "--history、--clear-history、--services、--add-service、--remove-service、--help、--version 只能选一个"},
        {"history with a service",
         {"--history", "--service", "tamlo"},
         "--service、--service-file、--prompt、--no-history 和 --tsv 只用于缩短网址"},
        {"clear with tsv",
         {"--clear-history", "--tsv"},
         "--service、--service-file、--prompt、--no-history 和 --tsv 只用于缩短网址"},
        {"history with two filters", {"--history", "a", "b"}, "--history 只接受一个筛选文字"},
        {"clear with a word", {"--clear-history", "all"}, "--clear-history 不接受其他参数"},
    };
    for (const RefusedCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::vector<std::string> arguments{"tamlo_shorturl"};
        arguments.insert(arguments.end(), testCase.words.begin(), testCase.words.end());
        // Only usageError is compared; the options of a refused line are not checked.
        EXPECT_EQ(ParseCommandLine(arguments).usageError, testCase.message);
    }
}

}  // namespace
}  // namespace tamlo
