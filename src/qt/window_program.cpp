#include "qt/window_program.h"

#include <cstdio>
#include <new>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTranslator>

#include "app/added_services.h"
#include "app/fatal_exit.h"
#include "app/out_of_memory.h"
#include "app/window_fatal_ends.h"
#include "history/history_location.h"
#include "qt/app_icon.h"
#include "qt/centre_on_screen.h"
#include "qt/program_composition.h"
#include "qt/qt_translations.h"
#include "qt/service_problems.h"
#include "qt/show_message.h"
#include "text/code_page.h"
#include "text/user_texts.h"

namespace tamlo {

namespace {

// The box while the application exists; before it, or once it is gone,
// standard error is all there is.
void ShowFatalError(const Text& message)
{
    if (QApplication::instance() != nullptr) {
        ShowMessage(message, 16, GbkText(UserText::ErrorCaption));
    } else {
        std::fputs(("tamlo_shorturl: " + GbkToUtf8(message) + "\n").c_str(), stderr);
    }
}

// The main window from its start to the end of the event loop.
int RunWindow()
{
    if (QGuiApplication::primaryScreen() == nullptr) {
        ShowFatalError(GbkText(UserText::WindowFailure));
        return FatalExitCode;
    }
    // Lives in this frame until after the loop; its documents' shutdown step
    // runs when it goes.
    ProgramComposition program(DefaultHistoryFile(), DefaultServiceFolder());
    CentreOnScreen(program.Window());
    UseThemeIconAfterFirstPaint(program.Window());
    program.Window().show();
    SayServiceProblemsOnceOpen(program.Window(), program.ServiceProblemsMessage());

    return QApplication::exec();
}

}  // namespace

void InstallWindowFatalEnds() { tamlo::InstallWindowFatalEnds(&ShowFatalError); }

int RunInApplication(int argc, char** argv, int (*run)())
{
    InstallWindowFatalEnds();
    int qtArgc = argc;  // QApplication keeps a reference to it
    const auto inApplication = [&qtArgc, argv, run] {
        QApplication application(qtArgc, argv);
        // Launchers match the window to tamlo_shorturl.desktop by this name.
        QGuiApplication::setDesktopFileName(QStringLiteral("tamlo_shorturl"));
        // The theme's icon follows the first paint.
        QApplication::setWindowIcon(DrawnAppIcon());
        // Declared before the window, so it outlives it and the fatal boxes.
        // Without the file they keep Qt's English buttons.
        QTranslator qtChinese;
        InstallChineseQtTranslations(qtChinese);
        // What the start or the loop throws is shown while the application exists.
        return RunWithFatalEnds(run);
    };
    try {
        return inApplication();
    } catch (const std::bad_alloc&) {
        // The application itself could not be built: standard error only.
        EndOnOutOfMemory();
    } catch (...) {
        ShowFatalError(GbkText(UserText::WindowFailure));
    }
    return FatalExitCode;
}

int RunProgram(int argc, char** argv) { return RunInApplication(argc, argv, &RunWindow); }

}  // namespace tamlo
