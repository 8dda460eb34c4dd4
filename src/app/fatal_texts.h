#pragma once

// What every front end says and returns when the program cannot go on.

namespace tamlo {

// "无法载入启动窗口" in code page 936.
inline constexpr const char* WindowFailureMessage = "\xCE\xDE\xB7\xA8\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA";
// "内存不足，程序将结束" in code page 936.
inline constexpr const char* OutOfMemoryMessage =
    "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xBD\xE1\xCA\xF8";

inline constexpr int FatalExitCode = -1;

}  // namespace tamlo
