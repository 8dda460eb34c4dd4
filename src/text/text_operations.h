#pragma once

// Pure operations on Text and Bytes. Positions are 1-based byte positions and
// -1 means "not found". Out-of-range positions and counts are clamped or give
// the empty value; no operation reports an error.

#include <initializer_list>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace tamlo {

// 0 when equal, -1 when first sorts before second, 1 when after (unsigned bytes).
int CompareText(const Text& first, const Text& second);
int TextLength(const Text& text);

// One part of a ConcatText call: a view of a Text or of a zero-terminated
// string, so the parts are read in place instead of copied into the list
// first. It lives only as long as the call's full expression.
class TextPart {
public:
    TextPart(const Text& text) : bytes_(text.View()) {}
    TextPart(const char* zeroTerminated)
        : bytes_(zeroTerminated == nullptr ? std::string_view() : std::string_view(zeroTerminated))
    {
    }

    std::string_view View() const { return bytes_; }

private:
    std::string_view bytes_;
};

// Measures every part first and builds the result in one allocation.
Text ConcatText(std::initializer_list<TextPart> parts);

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
