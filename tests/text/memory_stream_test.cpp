/*
 * Checks the in-memory byte stream as a file-like buffer. Writes overwrite at the current position
 * and extend the length, and reads move the position forward. ReadLine ends a line at LF, drops
 * one CR before it, and keeps a byte after a lead byte of 0x80 or above inside the line. A 0x1A or
 * zero byte ends a line but stays unread. Each test builds its own stream, usually through
 * StreamAtStart.
 */
#include "text/memory_stream.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace tamlo {
namespace {

using namespace std::string_view_literals;

// Seeks back after writing because a write leaves the position just past the last byte written,
// where a read would return nothing.
MemoryStream StreamAtStart(std::string_view bytes)
{
    MemoryStream stream;
    stream.WriteBytes(Bytes(bytes));
    stream.SeekToStart();
    return stream;
}

// Calls ReadLine exactly count times, so the vector always has count items and reads past the end
// show up as empty strings.
std::vector<std::string> ReadLines(MemoryStream& stream, int count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back(stream.ReadLine().Str());
    }
    return lines;
}

TEST(MemoryStream, NewStreamIsEmptyAndAtEnd)
{
    MemoryStream stream;
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_TRUE(stream.IsAtEnd());
    // IsAtEnd(true) also looks for an end marker; an empty stream is at its end either way.
    EXPECT_TRUE(stream.IsAtEnd(true));
    EXPECT_TRUE(stream.ReadLine().IsEmpty());
    EXPECT_TRUE(stream.ReadBytes(10).IsEmpty());
}

TEST(MemoryStream, WritesOverwriteAtThePositionAndExtend)
{
    MemoryStream stream;
    EXPECT_TRUE(stream.WriteText(Text("abcdef")));
    EXPECT_TRUE(stream.SeekToStart());
    EXPECT_TRUE(stream.WriteText(Text("XY")));
    EXPECT_EQ(stream.GetLength(), 6);
    // "XY" replaced "ab" without inserting, so the length stays 6 and the position sits after 'Y',
    // leaving "cdef" to read.
    EXPECT_EQ(stream.ReadBytes(100).Str(), "cdef");  // read from where the write stopped

    // The position is 6 after that read, so these three bytes, zero included, extend the length
    // from 6 to 9.
    EXPECT_TRUE(stream.WriteBytes(Bytes("g\0h"sv)));  // zero bytes are kept
    EXPECT_EQ(stream.GetLength(), 9);
    stream.SeekToStart();
    EXPECT_EQ(stream.ReadBytes(stream.GetLength()).Str(), std::string("XYcdefg\0h"sv));
}

TEST(MemoryStream, EmptyWritesChangeNothing)
{
    MemoryStream stream;
    EXPECT_TRUE(stream.WriteText(Text()));
    EXPECT_TRUE(stream.WriteBytes(Bytes()));
    EXPECT_EQ(stream.GetLength(), 0);
}

TEST(MemoryStream, ReadBytesTakesWhatIsThere)
{
    MemoryStream stream = StreamAtStart("abcdef");
    EXPECT_TRUE(stream.ReadBytes(0).IsEmpty());
    // Zero, negative and INT_MIN counts return nothing and leave the position alone, as the
    // following read of "ab" shows.
    EXPECT_TRUE(stream.ReadBytes(-1).IsEmpty());
    EXPECT_TRUE(stream.ReadBytes(INT_MIN).IsEmpty());
    EXPECT_EQ(stream.ReadBytes(2).Str(), "ab");  // the reads above left the position
    // INT_MAX asks for far more than is left; the read is clamped to the four remaining bytes.
    EXPECT_EQ(stream.ReadBytes(INT_MAX).Str(), "cdef");
    EXPECT_TRUE(stream.IsAtEnd());
    EXPECT_TRUE(stream.ReadBytes(1).IsEmpty());

    stream.SeekToStart();
    EXPECT_EQ(stream.ReadBytes(stream.GetLength()).Str(), "abcdef");
}

TEST(MemoryStream, ReadLineSplitsAtLineEnds)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    // "a\r\r\n" loses only the CR right before the LF. In "\x81\nb" the LF is the second byte of a
    // double-byte character, so it stays in the line.
    const Case cases[] = {
        {"CR LF and LF", "a\r\nb", {"a", "b"}},
        {"empty line between", "a\n\nb", {"a", "", "b"}},
        {"only the last CR is dropped", "a\r\r\n", {"a\r"}},
        {"CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"final CR without LF", "x\r", {"x"}},
        {"lone CR", "\r", {""}},
        {"lone LF", "\n", {""}},
        {"header block",
         "HTTP/1.1 200 OK\r\nSet-Cookie: a=b; path=/\r\n\r\n",
         {"HTTP/1.1 200 OK", "Set-Cookie: a=b; path=/", ""}},
        {"second byte 0x0A does not end the line", "\x81\nb\nc", {"\x81\nb", "c"}},
        {"second byte 0x1A does not end the line",
         "\x81\x1A"
         "b",
         {"\x81\x1A"
          "b"}},
        {"a final 0x0D byte is dropped even as a second byte", "a\x81\r\n", {"a\x81"}},
        {"lead byte as the last byte belongs to the line", "a\x81", {"a\x81"}},
        {"double-byte text", "\xD6\xD0\xCE\xC4\r\nx", {"\xD6\xD0\xCE\xC4", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream stream = StreamAtStart(c.content);
        // After the expected lines the stream must be at its end, so a final LF yields no extra
        // empty line.
        EXPECT_EQ(ReadLines(stream, static_cast<int>(c.lines.size())), c.lines);
        EXPECT_TRUE(stream.IsAtEnd());
        EXPECT_TRUE(stream.ReadLine().IsEmpty());
    }
}

TEST(MemoryStream, EndMarkersAreNotConsumed)
{
    for (const char marker : {'\x1A', '\0'}) {
        // Traced as a number because a zero or 0x1A char would not show in the failure output.
        SCOPED_TRACE(static_cast<int>(marker));
        std::string content = "a";
        content.push_back(marker);
        content.append("b");
        MemoryStream stream = StreamAtStart(content);

        EXPECT_EQ(stream.ReadLine().Str(), "a");
        // ReadLine stops on the marker without taking it, so each further read returns an empty
        // line and the position never moves past it.
        EXPECT_EQ(ReadLines(stream, 2), (std::vector<std::string>{"", ""}));
        EXPECT_FALSE(stream.IsAtEnd());
        EXPECT_TRUE(stream.IsAtEnd(true));
        // The marker check does not move the position: the marker is next.
        EXPECT_EQ(stream.ReadBytes(1).Str(), std::string(1, marker));
    }
}

TEST(MemoryStream, ZeroByteAfterALeadByteStillEndsTheLine)
{
    // A line never swallows a zero byte as the second half of a character.
    MemoryStream stream = StreamAtStart("a\x81\0b"sv);
    // The line ends before the zero byte and leaves it as the next byte, which is why the marker
    // check below holds.
    EXPECT_EQ(stream.ReadLine().Str(), "a\x81");
    EXPECT_TRUE(stream.IsAtEnd(true));
}

TEST(MemoryStream, IsAtEndChecksMarkerOnlyWhenAsked)
{
    MemoryStream stream = StreamAtStart("\x1A");
    // Without the argument, as with false, only the position counts, so a lone 0x1A is not the
    // end.
    EXPECT_FALSE(stream.IsAtEnd());
    EXPECT_TRUE(stream.IsAtEnd(true));
    EXPECT_FALSE(stream.IsAtEnd(false));

    MemoryStream plain = StreamAtStart("x");
    EXPECT_FALSE(plain.IsAtEnd(true));
}

TEST(MemoryStream, GathersABodyPieceByPiece)
{
    std::string expected;
    MemoryStream stream;
    for (int piece = 0; piece < 600; ++piece) {
        // Each piece is 2048 bytes, 600 pieces in all. The fill is piece % 251, so neighbouring
        // pieces differ and pieces 0, 251 and 502 are zero bytes; a lost or misplaced piece
        // changes the content.
        std::string bytes(2048, static_cast<char>(piece % 251));
        expected.append(bytes);
        ASSERT_TRUE(stream.WriteBytes(Bytes(bytes)));
    }
    ASSERT_EQ(stream.GetLength(), static_cast<int>(expected.size()));
    stream.SeekToStart();
    EXPECT_EQ(stream.ReadBytes(stream.GetLength()).Str(), expected);
}

TEST(MemoryStream, CloseReleasesTheBytes)
{
    MemoryStream stream = StreamAtStart("abc");
    // After Close the length is 0 and the stream counts as at its end.
    stream.Close();
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_TRUE(stream.IsAtEnd());
}

}  // namespace
}  // namespace tamlo
