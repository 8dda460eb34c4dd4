#pragma once

#include "text/text.h"

namespace tamlo {

// The bytes between the first startMarker found from startPos (1 or less
// means the first byte) and the next endMarker after it; the empty text when
// either is missing or nothing lies between them. afterEnd, when given,
// receives the position just past the end marker, or -1 on every failure.
Text TextBetween(const Text& text, const Text& startMarker, const Text& endMarker, int startPos = 1,
                 int* afterEnd = nullptr);

}  // namespace tamlo
