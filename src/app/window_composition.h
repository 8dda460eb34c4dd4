#pragma once

// A window program's start-up in one place, for either front end, used by
// its start and by the window's tests alike, so that a start-up that leaves
// out a piece fails a test: the program's state, the main window bound to
// the services with recording and to the history, and the front end's event
// pump for the waits of the exchange; its tabs are the services' pages,
// built-in and added.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/program_state.h"
#include "history/history_store.h"

namespace tamlo {

// `MainWindowType` is built from the services' pages and offers
// UseHistory(store, problems) and UseServices(view); `InstallPumpFor(MainWindowType&)`, found
// beside it, returns the front end's `Pump` installation. The window is not shown yet:
// placing and showing it is the caller's.
template <class MainWindowType, class Pump>
class WindowComposition {
public:
    // Without a services folder, only the built-in services have pages.
    explicit WindowComposition(std::optional<std::filesystem::path> historyFile,
                               std::optional<std::filesystem::path> serviceFolder = std::nullopt)
        : state_(std::move(historyFile), std::move(serviceFolder)),
          window_(state_.ServicePages()),
          pump_(InstallPumpFor(window_))
    {
        window_.UseHistory(state_.History(), state_.HistoryProblems());
        window_.UseServices(state_.Services());
    }
    WindowComposition(const WindowComposition&) = delete;
    WindowComposition& operator=(const WindowComposition&) = delete;

    MainWindowType& Window() { return window_; }
    const HistoryStore& History() const { return state_.History(); }
    // What to tell the user once the window is open: the definition files
    // that could not be read at start.
    std::optional<std::string> ServiceProblemsMessage() { return state_.Services().ProblemsMessage(); }

private:
    // Built in this order, gone in reverse: the pump leaves first and the
    // documents last, so a command still running when the window is closed
    // writes into a hidden window, never a deleted one.
    ProgramState state_;
    MainWindowType window_;
    Pump pump_;
};

}  // namespace tamlo
