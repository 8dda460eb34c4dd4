#pragma once

// The window program's start-up in one place, used by RunWindowProgram and by
// the window's tests alike, so a start-up that leaves out a piece fails a
// test.

#include <filesystem>
#include <optional>

#include "app/program_state.h"
#include "windows/main_window.h"
#include "windows/message_pump.h"

namespace tamlo {

// The program's state, the window bound to the services with recording, and
// the message pump. The window is not shown yet: placing and showing it is
// the caller's.
class ProgramComposition {
public:
    explicit ProgramComposition(std::optional<std::filesystem::path> historyFile);
    ProgramComposition(const ProgramComposition&) = delete;
    ProgramComposition& operator=(const ProgramComposition&) = delete;

    MainWindow& Window() { return window_; }
    const HistoryStore& History() const { return state_.History(); }

private:
    // Built in this order, gone in reverse: the pump leaves first and the
    // documents last.
    ProgramState state_;
    MainWindow window_;
    WindowsMessagePumpInstallation pump_;
};

}  // namespace tamlo
