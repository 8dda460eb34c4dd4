#pragma once

namespace tamlo {

// "无法载入启动窗口" in code page 936.
inline constexpr const char* WindowFailureMessage = "\xCE\xDE\xB7\xA8\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA";
// "内存不足，程序将结束" in code page 936.
inline constexpr const char* OutOfMemoryMessage = "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xBD\xE1\xCA\xF8";

inline constexpr int FatalExitCode = -1;

// The window's ends for memory running out and for a missing HTTP client
// library or function: the message box with the error icon, the shutdown
// step, exit code -1. RunProgram installs them before anything else.
void InstallWindowFatalEnds();

// The whole program: start, the event loop, shutdown. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace tamlo
