#pragma once

// The exit code of a program that cannot go on: memory running out, a
// missing HTTP client, a window that cannot start.

namespace tamlo {

inline constexpr int FatalExitCode = -1;

}  // namespace tamlo
