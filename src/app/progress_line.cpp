/*
 * Draws a progress line on a terminal that redraws itself in place, and wipes it when asked.
 */
#include "app/progress_line.h"

namespace tamlo {

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, int total)
    : terminal_(terminal), enabled_(enabled), total_(total)
{
}

void ProgressLine::Show(int done, int failures)
{
    if (!enabled_) {
        return;
    }
    // A carriage return plus the erase-to-end-of-line escape rewrites the same line, for example
    // "已完成 2/5，失败 0".
    std::fprintf(terminal_, "\r\x1b[K已完成 %d/%d，失败 %d", done, total_, failures);
    std::fflush(terminal_);
    shown_ = true;
}

void ProgressLine::Wipe()
{
    // Does nothing unless Show has drawn something since the last wipe.
    if (!shown_) {
        return;
    }
    std::fputs("\r\x1b[K", terminal_);
    std::fflush(terminal_);
    shown_ = false;
}

}  // namespace tamlo
