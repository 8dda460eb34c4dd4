#include "services/bounded_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <charconv>
#include <chrono>

#include "text/printable_text.h"

namespace tamlo {

namespace {

// PCRE2's interpreter only: its JIT does not keep the match limit as the
// interpreter does, and UTF-8 patterns over subjects that need not be UTF-8.
// \w, \d and \b know Chinese as the definitions' own regular expressions do.
// Every item of the pattern calls out first, which is how the step budget
// below is counted.
constexpr std::uint32_t CompileOptions =
    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_AUTO_CALLOUT;

// PCRE2 counts its match limit afresh at each start position, so over a long
// subject it bounds one attempt, not the search: the step budget bounds the
// whole search. Work inside one item escapes both (a back reference compared
// again at each step back, an item scanning to the end from every start: a
// time square of the subject's length, minutes for 1 MiB), hence the
// deadline, read every few steps. Measured on 1 MiB (2 cores, 2026):
// (a+)+$ stops at the match limit in 25 ms, (?:a|a){0,16}$ at the step
// budget in 160 ms, ^(a*)\1$ and a*[!?] at the deadline; a plain search of
// it takes 2 ms. A pattern's own (*LIMIT_MATCH=…) and the like can lower
// the limits, never raise them.
constexpr std::uint32_t MatchLimit = 1'000'000;  // backtracking frames, per start position
constexpr std::uint64_t StepBudget = 5'000'000;  // items entered, over all start positions
constexpr std::chrono::milliseconds Deadline{1000};
constexpr std::uint64_t StepsBetweenClockReadings = 64;
// Nested backtracking points; each costs a frame of a hundred bytes or more,
// so the heap limit (in KiB) usually stops a deep search first.
constexpr std::uint32_t DepthLimit = 50'000;
constexpr std::uint32_t HeapLimitKib = 8 * 1024;

// Group numbers in a pattern stay far below this (PCRE2 allows 65535).
constexpr std::size_t MaxGroupDigits = 5;

struct CompileContextRelease {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchContextRelease {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataRelease {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

struct SearchBudget {
    std::uint64_t steps = 0;
    std::chrono::steady_clock::time_point deadline;
};

// The callout before every item: stops the search once its budget is spent.
int CountStep(pcre2_callout_block* /*block*/, void* data)
{
    auto& budget = *static_cast<SearchBudget*>(data);
    ++budget.steps;
    if (budget.steps > StepBudget) {
        return PCRE2_ERROR_MATCHLIMIT;
    }
    if (budget.steps % StepsBetweenClockReadings == 0 && std::chrono::steady_clock::now() > budget.deadline) {
        return PCRE2_ERROR_MATCHLIMIT;
    }
    return 0;
}

std::string ErrorMessage(int code)
{
    std::array<PCRE2_UCHAR, 256> buffer{};
    if (pcre2_get_error_message(code, buffer.data(), buffer.size()) < 0) {
        return "PCRE2 error " + std::to_string(code);
    }
    return PrintableText(reinterpret_cast<const char*>(buffer.data()));
}

RegexOutcome OutcomeOf(int matched)
{
    switch (matched) {
    case PCRE2_ERROR_NOMATCH: return RegexOutcome::NotFound;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_NOMEMORY: return RegexOutcome::BoundReached;
    default: return RegexOutcome::Failed;
    }
}

std::uint32_t PatternInfo(const pcre2_code* code, std::uint32_t what)
{
    std::uint32_t value = 0;
    if (pcre2_pattern_info(code, what, &value) != 0) {
        return 0;
    }
    return value;
}

}  // namespace

void BoundedRegex::CodeRelease::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

BoundedRegex::BoundedRegex(pcre2_real_code_8* code) : code_(code) {}

std::optional<BoundedRegex> BoundedRegex::Compile(std::string_view pattern, std::string& problem)
{
    if (pattern.size() > RegexMaxPatternBytes) {
        problem = "正则表达式有 " + std::to_string(pattern.size()) + " 字节，超过了上限 " +
                  std::to_string(RegexMaxPatternBytes) + " 字节";
        return std::nullopt;
    }
    const std::unique_ptr<pcre2_compile_context, CompileContextRelease> context(pcre2_compile_context_create(nullptr));
    if (!context || pcre2_set_max_pattern_length(context.get(), RegexMaxPatternBytes) != 0) {
        problem = "内存不足，无法编译正则表达式";
        return std::nullopt;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // An empty view may carry no pointer; PCRE2 wants one all the same.
    const char* bytes = pattern.data() != nullptr ? pattern.data() : "";
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes), pattern.size(), CompileOptions, &error,
                                     &errorOffset, context.get());
    if (code == nullptr) {
        const std::string where = errorOffset >= pattern.size() ? std::string("结尾处")
                                                                : "第 " + std::to_string(errorOffset + 1) + " 个字节处";
        problem = "正则表达式在" + where + "有误（" + ErrorMessage(error) + "）";
        return std::nullopt;
    }
    return BoundedRegex(code);
}

std::vector<std::uint32_t> BoundedRegex::GroupNumbers(std::string_view group) const
{
    const std::uint32_t groups = PatternInfo(code_.get(), PCRE2_INFO_CAPTURECOUNT);
    if (!group.empty() && group.find_first_not_of("0123456789") == std::string_view::npos) {
        std::uint32_t number = 0;
        if (group.size() > MaxGroupDigits ||
            std::from_chars(group.data(), group.data() + group.size(), number).ec != std::errc() || number > groups) {
            return {};
        }
        return {number};
    }
    // A NUL would end the name early for PCRE2, and "a\0b" would find "a".
    if (group.empty() || group.find('\0') != std::string_view::npos) {
        return {};
    }
    const std::string name(group);
    PCRE2_SPTR first = nullptr;
    PCRE2_SPTR last = nullptr;
    const int entrySize =
        pcre2_substring_nametable_scan(code_.get(), reinterpret_cast<PCRE2_SPTR>(name.c_str()), &first, &last);
    if (entrySize <= 0) {
        return {};
    }
    // Each entry starts with its group's number, two bytes, high one first.
    std::vector<std::uint32_t> numbers;
    for (PCRE2_SPTR entry = first; entry <= last; entry += entrySize) {
        numbers.push_back((static_cast<std::uint32_t>(entry[0]) << 8U) | entry[1]);
    }
    return numbers;
}

bool BoundedRegex::HasGroup(std::string_view group) const { return !GroupNumbers(group).empty(); }

std::optional<std::string> BoundedRegex::Group(std::string_view subject, std::string_view group,
                                               RegexOutcome* outcome) const
{
    RegexOutcome unused = RegexOutcome::NotFound;
    RegexOutcome& result = outcome != nullptr ? *outcome : unused;
    result = RegexOutcome::NotFound;
    const std::vector<std::uint32_t> numbers = GroupNumbers(group);
    if (numbers.empty()) {
        return std::nullopt;
    }

    SearchBudget budget{0, std::chrono::steady_clock::now() + Deadline};
    const std::unique_ptr<pcre2_match_context, MatchContextRelease> context(pcre2_match_context_create(nullptr));
    const std::unique_ptr<pcre2_match_data, MatchDataRelease> data(
        pcre2_match_data_create_from_pattern(code_.get(), nullptr));
    if (!context || !data) {
        result = RegexOutcome::BoundReached;
        return std::nullopt;
    }
    pcre2_set_match_limit(context.get(), MatchLimit);
    pcre2_set_depth_limit(context.get(), DepthLimit);
    pcre2_set_heap_limit(context.get(), HeapLimitKib);
    pcre2_set_callout(context.get(), CountStep, &budget);

    const char* bytes = subject.data() != nullptr ? subject.data() : "";
    const int matched =
        pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(bytes), subject.size(), 0, 0, data.get(), context.get());
    if (matched < 0) {
        result = OutcomeOf(matched);
        return std::nullopt;
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t pairs = pcre2_get_ovector_count(data.get());
    for (const std::uint32_t number : numbers) {
        const std::size_t pair = std::size_t{2} * number;
        if (number >= pairs || offsets[pair] == PCRE2_UNSET) {
            continue;
        }
        const PCRE2_SIZE start = offsets[pair];
        const PCRE2_SIZE end = offsets[pair + 1];
        // \K in a lookahead can leave the start after the end.
        if (start > end || end > subject.size()) {
            continue;
        }
        result = RegexOutcome::Found;
        return std::string(subject.substr(start, end - start));
    }
    return std::nullopt;
}

}  // namespace tamlo
