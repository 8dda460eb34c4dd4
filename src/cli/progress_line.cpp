/*
 * Rewrites one progress line in place: each Show returns to the line start and erases to its end
 * before printing, and Wipe erases only what a Show left behind.
 */
#include "cli/progress_line.h"

#include <string>

#include "cli/console_text.h"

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
    WriteText(terminal_, "\r\x1b[K已完成 " + std::to_string(done) + "/" + std::to_string(total_) + "，失败 " +
                             std::to_string(failures));
    // Flushed because no line break ends the text.
    std::fflush(terminal_);
    shown_ = true;
}

void ProgressLine::Wipe()
{
    if (!shown_) {
        return;
    }
    WriteText(terminal_, "\r\x1b[K");
    std::fflush(terminal_);
    shown_ = false;
}

}  // namespace tamlo
