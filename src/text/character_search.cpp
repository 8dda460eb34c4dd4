#include "text/character_search.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/ascii.h"

namespace tamlo {

namespace {

constexpr unsigned char LeadByteMin = 0x80;

unsigned char ByteAt(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

// The byte as the comparison sees it.
template <bool IgnoreCase>
unsigned char Key(unsigned char byte)
{
    if constexpr (IgnoreCase) {
        return LowerAscii(byte);
    } else {
        return byte;
    }
}

// Answers "does a character begin here?" for positions asked in strictly
// increasing order, each at or after the scan start. A byte below 0x80 always
// ends a character (a one-byte character or the second byte of a double-byte
// one), so a character begins right after it; within a run of bytes of 0x80
// and above that follows a character start, characters begin at every second
// byte. Looking back from the position never goes behind the last answer, so
// all answers together read each byte once.
class CharacterStarts {
public:
    CharacterStarts(std::string_view text, std::size_t first) : text_(text), next_(first) {}

    bool Contains(std::size_t position)
    {
        std::size_t runStart = position;
        while (runStart > next_ && ByteAt(text_, runStart - 1) >= LeadByteMin) {
            --runStart;
        }
        const bool begins = (position - runStart) % 2 == 0;
        next_ = begins ? position : position + 1;
        return begins;
    }

private:
    std::string_view text_;
    std::size_t next_;  // the first character start after the last answer, or at it
};

// For every length k of a matched prefix of the sought bytes, the length of
// its longest proper prefix that is also its suffix: how much of a partial
// match still stands after a mismatch (Knuth-Morris-Pratt). Short tables, the
// common case, stay off the heap. A Text is shorter than 2^31 bytes, so the
// lengths fit 32 bits.
template <bool IgnoreCase>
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
            const unsigned char next = Key<IgnoreCase>(ByteAt(sought, i));
            while (border > 0 && next != Key<IgnoreCase>(ByteAt(sought, border))) {
                border = lengths_[border];
            }
            if (next == Key<IgnoreCase>(ByteAt(sought, border))) {
                ++border;
            }
            lengths_[i + 1] = static_cast<std::uint32_t>(border);
        }
    }
    ResumeTable(const ResumeTable&) = delete;
    ResumeTable& operator=(const ResumeTable&) = delete;

    std::size_t After(std::size_t matched) const { return lengths_[matched]; }

private:
    // Left unset: only the entries up to the sought length are used, all written first.
    std::array<std::uint32_t, 64> onStack_;
    std::vector<std::uint32_t> onHeap_;
    std::uint32_t* lengths_ = onStack_.data();
};

// The first position in [from, end) whose byte can begin a match, or `end`.
// memchr does the skipping wherever the byte has one form.
template <bool IgnoreCase>
std::size_t FindFirstByte(std::string_view text, std::size_t from, std::size_t end, unsigned char first)
{
    if (!IgnoreCase || !IsAsciiLetter(first)) {
        const void* found = std::memchr(text.data() + from, first, end - from);
        return found == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    }
    const auto lower = static_cast<unsigned char>(first | 0x20);
    while (from < end && (ByteAt(text, from) | 0x20) != lower) {
        ++from;
    }
    return from;
}

// Knuth-Morris-Pratt over the bytes: at most two comparisons per byte of the
// text in all, however the sought text repeats itself. Whenever nothing is
// matched it jumps to the next possible first byte. A full match counts only
// where a character begins.
template <bool IgnoreCase>
std::size_t Search(std::string_view text, std::string_view sought, std::size_t from)
{
    if (text.size() - from < sought.size()) {
        return std::string_view::npos;
    }
    const std::size_t lastStart = text.size() - sought.size();
    const ResumeTable<IgnoreCase> resume(sought);
    CharacterStarts starts(text, from);
    const unsigned char first = Key<IgnoreCase>(ByteAt(sought, 0));

    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size();) {
        if (matched == 0) {
            // A partial match can fail past the last place a whole one fits.
            if (i > lastStart) {
                return std::string_view::npos;
            }
            i = FindFirstByte<IgnoreCase>(text, i, lastStart + 1, first);
            if (i > lastStart) {
                return std::string_view::npos;
            }
            matched = 1;
            ++i;
        } else if (Key<IgnoreCase>(ByteAt(text, i)) == Key<IgnoreCase>(ByteAt(sought, matched))) {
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
