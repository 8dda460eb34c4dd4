#pragma once

// A window program's start-up in one place, for either front end, used by
// its start and by the window's tests alike, so that a start-up that leaves
// out a piece fails a test: the program's state, the main window bound to
// the services with recording and to the history, and the front end's event
// pump for the waits of the exchange.

#include <filesystem>
#include <optional>
#include <utility>

#include "app/program_state.h"
#include "history/history_store.h"

namespace tamlo {

// `MainWindowType` is built from the recording routines and offers
// UseHistory(store, problems); `InstallPumpFor(MainWindowType&)`, found
// beside it, returns the front end's `Pump` installation. The window is not shown yet:
// placing and showing it is the caller's.
template <class MainWindowType, class Pump>
class WindowComposition {
public:
    explicit WindowComposition(std::optional<std::filesystem::path> historyFile)
        : state_(std::move(historyFile)), window_(state_.RecordingServiceRoutines()), pump_(InstallPumpFor(window_))
    {
        window_.UseHistory(state_.History(), state_.HistoryProblems());
    }
    WindowComposition(const WindowComposition&) = delete;
    WindowComposition& operator=(const WindowComposition&) = delete;

    MainWindowType& Window() { return window_; }
    const HistoryStore& History() const { return state_.History(); }

private:
    // Built in this order, gone in reverse: the pump leaves first and the
    // documents last, so a command still running when the window is closed
    // writes into a hidden window, never a deleted one.
    ProgramState state_;
    MainWindowType window_;
    Pump pump_;
};

}  // namespace tamlo
