#include "qt/window_program.h"

#include <cstdio>
#include <new>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTranslator>

#include "app/fatal_texts.h"
#include "app/missing_client.h"
#include "app/out_of_memory.h"
#include "history/history_location.h"
#include "qt/app_icon.h"
#include "qt/centre_on_screen.h"
#include "qt/program_composition.h"
#include "qt/qt_translations.h"
#include "qt/show_message.h"

namespace tamlo {

namespace {

// "错误" in code page 936.
constexpr const char* FatalCaption = "\xB4\xED\xCE\xF3";

void ShowFatalError(const char* message)
{
    if (QApplication::instance() != nullptr) {
        ShowMessage(Text(message), 16, Text(FatalCaption));
    } else {
        std::fputs("tamlo_shorturl: fatal error\n", stderr);
    }
}

// Before the application object exists there is no box to show.
void TellOutOfMemory()
{
    if (QApplication::instance() != nullptr) {
        ShowFatalError(OutOfMemoryMessage);
    } else {
        std::fputs("tamlo_shorturl: out of memory\n", stderr);
    }
}

// The main window from its start to the end of the event loop.
int RunWindow()
{
    if (QGuiApplication::primaryScreen() == nullptr) {
        ShowFatalError(WindowFailureMessage);
        return FatalExitCode;
    }
    // Lives in this frame until after the loop; its documents' shutdown step
    // runs when it goes.
    ProgramComposition program(DefaultHistoryFile());
    CentreOnScreen(program.Window());
    UseThemeIconAfterFirstPaint(program.Window());
    program.Window().show();

    return QApplication::exec();
}

}  // namespace

void InstallWindowFatalEnds()
{
    InstallOutOfMemoryPolicy(&TellOutOfMemory);
    InstallMissingClientPolicy([](const Text& message) { ShowFatalError(message.CStr()); });
}

int RunInApplication(int argc, char** argv, int (*run)())
{
    InstallWindowFatalEnds();
    try {
        int qtArgc = argc;  // QApplication keeps a reference to it
        QApplication application(qtArgc, argv);
        // Launchers match the window to tamlo_shorturl.desktop by this name.
        QGuiApplication::setDesktopFileName(QStringLiteral("tamlo_shorturl"));
        // The theme's icon follows the first paint.
        QApplication::setWindowIcon(DrawnAppIcon());
        // Declared before the window, so it outlives it and the fatal boxes
        // below. Without the file they keep Qt's English buttons.
        QTranslator qtChinese;
        InstallChineseQtTranslations(qtChinese);
        try {
            return run();
        } catch (const std::bad_alloc&) {
            EndOnOutOfMemory();
        } catch (...) {
            ShowFatalError(WindowFailureMessage);
        }
    } catch (const std::bad_alloc&) {
        // The application itself could not be built: standard error only.
        EndOnOutOfMemory();
    } catch (...) {
        ShowFatalError(WindowFailureMessage);
    }
    return FatalExitCode;
}

int RunProgram(int argc, char** argv) { return RunInApplication(argc, argv, &RunWindow); }

}  // namespace tamlo
