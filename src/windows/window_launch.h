#pragma once

// tamlo_shorturl.com, the console program, started without arguments (the
// bare command in cmd or PowerShell) opens the window: it starts the window
// program beside it, tamlo_shorturl.exe, and returns at once.

#include <string>
#include <string_view>

namespace tamlo {

// The window program beside a program: the same path, its extension ".exe".
std::wstring WindowProgramBeside(std::wstring_view programPath);

// This process's own file, as Windows names it. Empty when Windows refuses.
std::wstring OwnProgramPath();

// Whether the window program beside this one is this program itself (a
// console build named .exe has no window beside it).
bool IsOwnWindowProgram();

// Starts the window program beside this one, without arguments, and does not
// wait for it. Empty when it started, else why not (UTF-8, for the user).
std::string StartWindowProgram();

}  // namespace tamlo
