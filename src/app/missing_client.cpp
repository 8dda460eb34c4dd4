#include "app/missing_client.h"

#include <cstdlib>
#include <string>

#include "app/fatal_exit.h"
#include "app/quick_exit.h"
#include "text/code_page.h"
#include "text/user_texts.h"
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
    return Utf8ToGbk(Text(FillIn(UserText::MissingClient, {libraryFile, function})));
}

void InstallMissingClientPolicy(void (*tellUser)(const Text& message))
{
    g_tellUser = tellUser;
    http::InstallMissingClientEnd(&EndForMissingClient);
}

}  // namespace tamlo
