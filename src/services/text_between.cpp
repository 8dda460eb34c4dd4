#include "services/text_between.h"

#include "text/text_operations.h"

namespace tamlo {

Text TextBetween(const Text& text, const Text& startMarker, const Text& endMarker, int startPos, int* afterEnd)
{
    int scratch = 0;
    int& after = afterEnd != nullptr ? *afterEnd : scratch;
    after = -1;

    const int found = FindText(text, startMarker, startPos);
    if (found == -1) {
        return Text();
    }
    const int begin = found + TextLength(startMarker);
    const int end = FindText(text, endMarker, begin);
    // An end marker right at `begin` (or an empty one, found at 1) leaves nothing between.
    if (end == -1 || end <= begin) {
        return Text();
    }
    after = end + TextLength(endMarker);
    return TextMid(text, begin, end - begin);
}

}  // namespace tamlo
