#pragma once

// The program's start-up in one place, used by RunProgram and by the
// end-to-end tests alike, so a start-up that leaves out a piece fails a test.

#include <filesystem>
#include <optional>

#include "app/program_state.h"
#include "history/history_store.h"
#include "qt/event_pump.h"
#include "qt/main_window.h"

namespace tamlo {

// The program's state, the window bound to the services with
// recording, and the event pump. Needs a QApplication. The window is not
// shown yet: placing and showing it is the caller's.
class ProgramComposition {
public:
    explicit ProgramComposition(std::optional<std::filesystem::path> historyFile);
    ProgramComposition(const ProgramComposition&) = delete;
    ProgramComposition& operator=(const ProgramComposition&) = delete;

    MainWindow& Window() { return window_; }
    const HistoryStore& History() const { return state_.History(); }

private:
    // Declared in the order they must be built; they go in reverse, so the
    // pump leaves first and the documents last: a command still running when
    // the window is closed writes into a hidden window, never a deleted one.
    ProgramState state_;
    MainWindow window_;
    QtEventPumpInstallation pump_;
};

}  // namespace tamlo
