#include "windows/window_program.h"

#include <windows.h>

#include <ole2.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/added_services.h"
#include "app/fatal_exit.h"
#include "app/window_fatal_ends.h"
#include "cli/command_line.h"
#include "history/history_location.h"
#include "text/user_texts.h"
#include "windows/command_line_arguments.h"
#include "windows/message_pump.h"
#include "windows/program_composition.h"
#include "windows/show_message.h"
#include "windows/standard_handles.h"
#include "windows/wide_text.h"

namespace tamlo {

namespace {

void ShowFatalError(const Text& message)
{
    ShowMessage(message, MB_OK | MB_ICONERROR, GbkText(UserText::ErrorCaption));
}

// OLE on the GUI thread for the whole run: the shell's save dialog and the
// image encoder are COM objects.
class OleSession {
public:
    OleSession() : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession()
    {
        if (initialised_) {
            OleUninitialize();
        }
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool initialised_;
};

int RunWindow()
{
    const OleSession ole;
    // Lives in this frame until after the loop; its documents' shutdown step
    // runs when it goes.
    ProgramComposition program(DefaultHistoryFile(), DefaultServiceFolder());
    MainWindow& window = program.Window();
    if (!window.IsCreated()) {
        ShowFatalError(GbkText(UserText::WindowFailure));
        return FatalExitCode;
    }
    window.CentreAndShow();
    // Over the open window: the definition files that could not be read.
    if (const std::optional<std::string> problems = program.ServiceProblemsMessage()) {
        MessageBoxW(window.Handle(), Utf8ToWide(*problems).c_str(), ToWide(UserText::ServicesTitle).c_str(),
                    MB_OK | MB_ICONWARNING);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        HandleMessage(message, window.Handle());
    }
    return static_cast<int>(message.wParam);
}

// A window program has no standard handles of its own unless they were
// redirected; once it has joined its parent's console, the console's are
// taken for those it lacks.
void UseConsoleForMissingHandles()
{
    const auto missing = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    // A device that cannot be opened leaves the handle missing, never
    // INVALID_HANDLE_VALUE taken for a handle.
    if (missing(STD_OUTPUT_HANDLE)) {
        std::FILE* ignored = std::freopen("CONOUT$", "w", stdout);
        static_cast<void>(ignored);
        OpenAsStandardHandle(STD_OUTPUT_HANDLE, L"CONOUT$", FILE_SHARE_WRITE);
    }
    if (missing(STD_ERROR_HANDLE)) {
        std::FILE* ignored = std::freopen("CONOUT$", "w", stderr);
        static_cast<void>(ignored);
        OpenAsStandardHandle(STD_ERROR_HANDLE, L"CONOUT$", FILE_SHARE_WRITE);
    }
    if (missing(STD_INPUT_HANDLE)) {
        std::FILE* ignored = std::freopen("CONIN$", "r", stdin);
        static_cast<void>(ignored);
        OpenAsStandardHandle(STD_INPUT_HANDLE, L"CONIN$", FILE_SHARE_READ);
    }
}

}  // namespace

int RunWindowProgram()
{
    InstallWindowFatalEnds(&ShowFatalError);
    return RunWithFatalEnds(&RunWindow);
}

int RunCommandLineFromWindowProgram()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        UseConsoleForMissingHandles();
    }
    return RunCommandLine(CommandLineArguments());
}

}  // namespace tamlo
