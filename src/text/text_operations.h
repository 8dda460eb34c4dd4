#pragma once

// Pure operations on Text and Bytes. Positions are 1-based byte positions and
// -1 means "not found". Out-of-range positions and counts are clamped or give
// the empty value; no operation reports an error.

#include <initializer_list>
#include <optional>

#include "text/text.h"

namespace tamlo {

// 0 when equal, -1 when first sorts before second, 1 when after (unsigned bytes).
int CompareText(const Text& first, const Text& second);
int TextLength(const Text& text);
Text ConcatText(std::initializer_list<Text> parts);

int FindText(const Text& text, const Text& sought, int start = 1, bool ignoreCase = false);
Text TextLeft(const Text& text, int count);
Text TextRight(const Text& text, int count);
Text TextMid(const Text& text, int start, int count);
Text ReplaceTextAt(const Text& text, int start, int count, const Text& replacement = Text());
Text RemoveAllSpaces(const Text& text);
Text ToUpperCase(const Text& text);
Text ToLowerCase(const Text& text);
// An omitted delimiter is ","; an empty one yields the whole text as one item.
TextArray SplitText(const Text& text, const Text& delimiter = Text(","), std::optional<int> limit = std::nullopt);

double TextToNumber(const Text& text);
int TextToInt(const Text& text);
int TruncateToInt(double value);
Text IntToText(int value);

Text BytesToText(const Bytes& bytes);
Text CharFromCode(unsigned char code);
Text BlankText(int count);
Bytes BlankBytes(int count);
Bytes BytesLeft(const Bytes& bytes, int count);
int BytesLength(const Bytes& bytes);

}  // namespace tamlo
