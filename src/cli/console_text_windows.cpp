#include "cli/console_text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>

#include "text/utf16.h"

namespace tamlo {

namespace {

HANDLE HandleOf(std::FILE* stream)
{
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : stream == stdin ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void WriteText(std::FILE* stream, std::string_view utf8)
{
    const HANDLE handle = HandleOf(stream);
    if (IsConsole(handle)) {
        std::fflush(stream);  // whatever went through the stream first
        const std::wstring wide = Utf8ToWide(utf8);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // The same bytes as on Linux: text mode would add a CR before each LF.
    static const bool binaryOut = _setmode(_fileno(stdout), _O_BINARY) != -1;
    static const bool binaryErr = _setmode(_fileno(stderr), _O_BINARY) != -1;
    static_cast<void>(binaryOut);
    static_cast<void>(binaryErr);
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool IsInteractiveTerminal(std::FILE* stream)
{
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (!IsConsole(handle) || GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return true;
}

std::istream& StandardInput()
{
    const HANDLE handle = HandleOf(stdin);
    if (!IsConsole(handle)) {
        // A file or pipe: its bytes, with CR LF line ends left for the reader.
        static const bool binaryIn = _setmode(_fileno(stdin), _O_BINARY) != -1;
        static_cast<void>(binaryIn);
        return std::cin;
    }
    // What is typed up to the end of input (Ctrl+Z, Enter), as UTF-8.
    static std::istringstream typed;
    std::wstring all;
    wchar_t buffer[1024];
    DWORD read = 0;
    while (ReadConsoleW(handle, buffer, 1024, &read, nullptr) != 0 && read > 0) {
        std::wstring_view piece(buffer, read);
        if (const std::size_t end = piece.find(L'\x1A'); end != std::wstring_view::npos) {
            all.append(piece.substr(0, end));
            break;
        }
        all.append(piece);
    }
    typed.str(WideToUtf8(all));
    return typed;
}

}  // namespace tamlo
