#pragma once

// A regular expression from outside (a definition file a user hands the
// program) matched against more outside text (a server's reply), with
// PCRE2's interpreter under bounds, so that neither can hang the program or
// exhaust its memory. Patterns are UTF-8; a subject may hold any bytes.
//
// One search costs at most a few million steps of the matcher and about a
// second, whatever the pattern, and 8 MiB of backtracking frames beside the
// subject. A 1 MiB subject under a pattern made to backtrack or to rescan it
// from every start is stopped within those (bounded_regex.cpp has the
// numbers); longer subjects are the caller's to refuse.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// PCRE2's compiled pattern (pcre2_code_8 in pcre2.h), kept out of this header.
struct pcre2_real_code_8;

namespace tamlo {

// The longest pattern taken, in bytes.
inline constexpr std::size_t RegexMaxPatternBytes = 4096;

// What became of one search.
enum class RegexOutcome {
    Found,         // the group's text is returned
    NotFound,      // no match, or the group took no part in it, or there is no such group
    BoundReached,  // stopped: too many steps, backtracking too deep, or too much memory
    Failed,        // PCRE2 refused the search for another reason (a recursion that loops)
};

// A pattern compiled once, matched under bounds (steps, time, backtracking
// depth and heap, pattern length). Move-only: one owner per compiled pattern.
class BoundedRegex {
public:
    // Nothing, with `problem` set (UTF-8, for the user: what is wrong and at
    // which byte, PCRE2's own message in parentheses), when the pattern is
    // longer than RegexMaxPatternBytes or does not compile; a reference to a
    // group the pattern lacks (\2, \k<name>, (?&name)) does not compile.
    static std::optional<BoundedRegex> Compile(std::string_view pattern, std::string& problem);

    // The text of `group` in the first match in `subject`: a number ("0" the
    // whole match, "1" the first group) or a group's name (of a name that
    // several groups share, the first that took part). Nothing when nothing
    // matches, the group took no part, or a bound was reached; `outcome`,
    // when given, tells these apart.
    std::optional<std::string> Group(std::string_view subject, std::string_view group,
                                     RegexOutcome* outcome = nullptr) const;

    // Whether `group` names a group of this pattern: a number up to its
    // count of groups, or one of its names.
    bool HasGroup(std::string_view group) const;

private:
    struct CodeRelease {
        void operator()(pcre2_real_code_8* code) const;
    };

    explicit BoundedRegex(pcre2_real_code_8* code);

    // The group numbers `group` stands for, in the order they are tried.
    std::vector<std::uint32_t> GroupNumbers(std::string_view group) const;

    std::unique_ptr<pcre2_real_code_8, CodeRelease> code_;
};

}  // namespace tamlo
