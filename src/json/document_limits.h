#pragma once

// Every limit of a JSON document in one place. The services' replies are a
// few hundred bytes; these bounds lie far above any honest reply and keep a
// hostile or broken one from freezing the window or eating the machine.

#include <chrono>
#include <cstddef>

namespace tamlo {

// Longest JSON text a query will run (4 MiB, inclusive). Past it a query
// answers the empty text and "发现异常" at once, without building a script:
// one query costs a few times the text in memory and about a tenth of a
// second per MiB, and no service reply comes near it.
inline constexpr std::size_t kMaxJsonTextBytes = std::size_t{4} << 20;

// Deepest nesting of arrays and objects the gate lets through. The engine's
// compiler recurses once per level and stops at its own limit of 2,500
// recursions; 512 levels stay well inside it.
inline constexpr int kMaxJsonNesting = 512;

// Largest exponent of a number the gate lets through (its digits read as a
// whole number, sign apart). The engine's number reader stops at this value
// and fails to compile the script past it; a double ends near 1e308 anyway,
// so every exponent past a few hundred already means Infinity or zero.
inline constexpr long kMaxJsonExponent = 10'000'000;

// Longest the script of any one call into the engine (adding the script,
// running it) may execute before it is stopped with "发现异常". Compiling is
// not counted: it takes time in proportion to the text and cannot loop. A query on a text of the size
// limit above answers in about half a second; five seconds leave room for a
// slow or busy machine and for the sanitizer builds, yet give the window
// back soon enough to still feel like an answer.
inline constexpr std::chrono::milliseconds kScriptTimeLimit{5000};

// Bytes one engine may hold at once. Generous next to the size limit, since
// a text made of empty arrays costs the engine some 45 times its length
// (about 190 MB at the size limit); a script that builds values without end
// fails here with "发现异常" instead of exhausting the machine's memory.
inline constexpr std::size_t kEngineHeapLimitBytes = std::size_t{256} << 20;

}  // namespace tamlo
