#include "text/character_search.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tamlo {

namespace {

constexpr unsigned char kLeadByteMin = 0x80;

unsigned char ByteAt(std::string_view bytes, std::size_t index)
{
    return static_cast<unsigned char>(bytes[index]);
}

bool IsAsciiLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

// The byte as the comparison sees it.
template <bool kIgnoreCase>
unsigned char Key(unsigned char byte)
{
    if constexpr (kIgnoreCase) {
        return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte | 0x20) : byte;
    } else {
        return byte;
    }
}

// Answers "does a character begin here?" for positions asked in increasing
// order, by walking forward from the scan start; each byte is walked over at
// most once however many candidates are asked about.
class CharacterStarts {
public:
    CharacterStarts(std::string_view text, std::size_t first) : text_(text), next_(first) {}

    bool Contains(std::size_t position)
    {
        while (next_ < position) {
            next_ = SkipSingleByteCharacters(next_, position);
            if (next_ < position) {
                next_ += 2;  // a lead byte and the byte it takes with it
            }
        }
        return next_ == position;
    }

private:
    // The first byte of 0x80 or above in [from, to), or `to`. Runs of plain
    // ASCII are passed eight bytes at a time.
    std::size_t SkipSingleByteCharacters(std::size_t from, std::size_t to) const
    {
        constexpr std::uint64_t kHighBits = 0x8080808080808080;
        while (to - from >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text_.data() + from, sizeof word);
            if ((word & kHighBits) != 0) {
                break;
            }
            from += 8;
        }
        while (from < to && ByteAt(text_, from) < kLeadByteMin) {
            ++from;
        }
        return from;
    }

    std::string_view text_;
    std::size_t next_;
};

// For every length k of a matched prefix of the sought bytes, the length of
// its longest proper prefix that is also its suffix: how much of a partial
// match still stands after a mismatch (Knuth-Morris-Pratt). Short tables, the
// common case, stay off the heap.
template <bool kIgnoreCase>
class ResumeTable {
public:
    explicit ResumeTable(std::string_view sought)
    {
        if (sought.size() + 1 > onStack_.size()) {
            onHeap_.resize(sought.size() + 1);
            lengths_ = onHeap_.data();
        }
        lengths_[0] = 0;
        lengths_[1] = 0;
        std::size_t border = 0;
        for (std::size_t i = 1; i < sought.size(); ++i) {
            const unsigned char next = Key<kIgnoreCase>(ByteAt(sought, i));
            while (border > 0 && next != Key<kIgnoreCase>(ByteAt(sought, border))) {
                border = lengths_[border];
            }
            if (next == Key<kIgnoreCase>(ByteAt(sought, border))) {
                ++border;
            }
            lengths_[i + 1] = border;
        }
    }
    ResumeTable(const ResumeTable&) = delete;
    ResumeTable& operator=(const ResumeTable&) = delete;

    std::size_t After(std::size_t matched) const { return lengths_[matched]; }

private:
    std::array<std::size_t, 64> onStack_{};
    std::vector<std::size_t> onHeap_;
    std::size_t* lengths_ = onStack_.data();
};

// The first position in [from, end) whose byte can begin a match, or `end`.
// memchr does the skipping wherever the byte has one form.
template <bool kIgnoreCase>
std::size_t FindFirstByte(std::string_view text, std::size_t from, std::size_t end, unsigned char first)
{
    if (!kIgnoreCase || !IsAsciiLetter(first)) {
        const void* found = std::memchr(text.data() + from, first, end - from);
        return found == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    }
    const auto lower = static_cast<unsigned char>(first | 0x20);
    while (from < end && (ByteAt(text, from) | 0x20) != lower) {
        ++from;
    }
    return from;
}

// Knuth-Morris-Pratt over the bytes, so no byte of the text is compared more
// than twice; whenever nothing is matched it jumps to the next possible first
// byte. A full match counts only where a character begins.
template <bool kIgnoreCase>
std::size_t Search(std::string_view text, std::string_view sought, std::size_t from)
{
    if (text.size() - from < sought.size()) {
        return std::string_view::npos;
    }
    const std::size_t lastStart = text.size() - sought.size();
    const ResumeTable<kIgnoreCase> resume(sought);
    CharacterStarts starts(text, from);
    const unsigned char first = Key<kIgnoreCase>(ByteAt(sought, 0));

    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size();) {
        if (matched == 0) {
            // A partial match can fail past the last place a whole one fits.
            if (i > lastStart) {
                return std::string_view::npos;
            }
            i = FindFirstByte<kIgnoreCase>(text, i, lastStart + 1, first);
            if (i > lastStart) {
                return std::string_view::npos;
            }
            matched = 1;
            ++i;
        } else if (Key<kIgnoreCase>(ByteAt(text, i)) == Key<kIgnoreCase>(ByteAt(sought, matched))) {
            ++matched;
            ++i;
        } else {
            matched = resume.After(matched);
            continue;
        }
        if (matched == sought.size()) {
            const std::size_t at = i - matched;
            if (starts.Contains(at)) {
                return at;
            }
            matched = resume.After(matched);
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t FindAtCharacterStart(std::string_view text, std::string_view sought, std::size_t from, bool ignoreCase)
{
    return ignoreCase ? Search<true>(text, sought, from) : Search<false>(text, sought, from);
}

}  // namespace tamlo
