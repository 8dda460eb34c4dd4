/*
 * Checks TextBetween, which finds the first start marker at or after a 1-based startPos and
 * returns what lies between it and the next end marker. Through the optional pointer it reports
 * the 1-based position just past that end marker. It gives empty text and -1 when either marker is
 * missing or nothing lies between them.
 */
#include "services/text_between.h"

#include <gtest/gtest.h>

namespace tamlo {
namespace {

struct BetweenCase {
    const char* name;
    const char* text;
    const char* startMarker;
    const char* endMarker;
    int startPos;
    const char* expected;
    int expectedAfterEnd;
};

// Tracing "startPos past the first": position 2 skips the <b> at 1, the next starts at 9, y is at
// 12, </b> ends at 16, so afterEnd is 17. In the double-byte row the 0x41 at 3 is a trail byte, so
// the A matched is at 5, giving 6.
const BetweenCase Cases[] = {
    {"plain", "<b>x</b>", "<b>", "</b>", 1, "x", 9},
    {"no start marker", "<i>x</i>", "<b>", "</b>", 1, "", -1},
    {"no end marker after the start", "</b><b>x", "<b>", "</b>", 1, "", -1},
    {"nothing between the markers", "<b></b>", "<b>", "</b>", 1, "", -1},
    {"only the first start marker counts", "<a>1<a>2</a>", "<a>", "</a>", 1, "1<a>2", 13},
    {"first of two", "<b>x</b><b>y</b>", "<b>", "</b>", 1, "x", 9},
    {"startPos past the first", "<b>x</b><b>y</b>", "<b>", "</b>", 2, "y", 17},
    {"startPos 0 means the first byte", "<b>x</b>", "<b>", "</b>", 0, "x", 9},
    {"negative startPos means the first byte", "<b>x</b>", "<b>", "</b>", -5, "x", 9},
    {"empty end marker never lies after the start", "<b>x</b>", "<b>", "", 1, "", -1},
    {"empty start marker: text before the end marker", "abc</b>", "", "</b>", 1, "abc", 8},
    {"empty start marker, end marker at 1", "</b>abc", "", "</b>", 1, "", -1},
    {"empty text", "", "", "</b>", 1, "", -1},
    {"markers match byte for byte", "<A TARGET=\"_blank\">u</a></strong>", "target=\"_blank\">", "</a></strong>", 1, "",
     -1},
    {"no match inside a double-byte character", "[\xB0\x41]A", "[", "A", 1, "\xB0\x41]", 6},
    {"Chinese between", "\xA1\xBE\xD6\xD0\xCE\xC4\xA1\xBF", "\xA1\xBE", "\xA1\xBF", 1, "\xD6\xD0\xCE\xC4", 9},
};

TEST(TextBetweenTest, Cases)
{
    for (const BetweenCase& testCase : Cases) {
        SCOPED_TRACE(testCase.name);
        // Seeded with a value no row expects, so a call that leaves afterEnd untouched fails, even
        // where -1 is due.
        int afterEnd = 12345;
        EXPECT_EQ(TextBetween(Text(testCase.text), Text(testCase.startMarker), Text(testCase.endMarker),
                              testCase.startPos, &afterEnd),
                  Text(testCase.expected));
        EXPECT_EQ(afterEnd, testCase.expectedAfterEnd);
    }
}

// Called with three arguments, relying on the defaults for startPos and the afterEnd pointer.
TEST(TextBetweenTest, AfterEndMayBeLeftOut)
{
    EXPECT_EQ(TextBetween(Text("<b>x</b>"), Text("<b>"), Text("</b>")), Text("x"));
}

}  // namespace
}  // namespace tamlo
