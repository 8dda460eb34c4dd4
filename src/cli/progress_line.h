#pragma once

// "已完成 12/40，失败 1" on standard error, rewritten in place while a long
// batch runs, and wiped before anything else is written to the terminal.

#include <cstdio>

namespace tamlo {

class ProgressLine {
public:
    // Shown only when `enabled` (standard error is a terminal, the batch long).
    ProgressLine(std::FILE* terminal, bool enabled, int total);
    ~ProgressLine() { Wipe(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(int done, int failures);
    // Clears the line so that other output starts at the left margin.
    void Wipe();

private:
    std::FILE* terminal_;
    bool enabled_;
    int total_;
    bool shown_ = false;
};

}  // namespace tamlo
