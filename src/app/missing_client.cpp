#include "app/missing_client.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "app/fatal_texts.h"
#include "app/quick_exit.h"
#include "web/curl_binding.h"

namespace tamlo {

namespace {

void (*g_tellUser)(const Text&) = nullptr;

[[noreturn]] void EndForMissingClient(const char* libraryFile, const char* function)
{
    try {
        if (g_tellUser != nullptr) {
            g_tellUser(MissingClientMessage(libraryFile, function));
        }
    } catch (...) {
        // Not even the message could be given: end all the same.
    }
    // As the out-of-memory end: only the shutdown step runs, no static
    // destructor under a window that may still be on the stack.
    QuickExit(FatalExitCode);
}

}  // namespace

Text MissingClientMessage(const char* libraryFile, const char* function)
{
    std::string message = "\xCE\xDE\xB7\xA8\xB4\xD3 ";  // "无法从 "
    message += libraryFile;
    message += " \xD4\xD8\xC8\xEB ";  // " 载入 "
    message += function;
    message += "\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xBD\xE1\xCA\xF8";  // "，程序将结束"
    return Text(std::move(message));
}

void InstallMissingClientPolicy(void (*tellUser)(const Text& message))
{
    g_tellUser = tellUser;
    http::InstallMissingClientEnd(&EndForMissingClient);
}

}  // namespace tamlo
