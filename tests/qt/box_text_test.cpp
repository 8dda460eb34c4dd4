// The boxes hold Unicode; the program reads and writes code page 936.
#include "qt/box_text.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// Each case is checked in both directions: the shown text must read back as exactly the gbk bytes,
// and writing those bytes must show exactly that text, so any loss in either conversion fails the
// case.
struct ConversionCase {
    const char* name;
    const char* shown;  // UTF-8
    const char* gbk;
};

const ConversionCase BothWays[] = {
    {"empty", "", ""},
    {"ASCII", "http://a.cn/?x=1&y=#z", "http://a.cn/?x=1&y=#z"},
    {"Chinese", "中文网址", "\xD6\xD0\xCE\xC4\xCD\xF8\xD6\xB7"},
    {"full-width punctuation", "原网址：！", "\xD4\xAD\xCD\xF8\xD6\xB7\xA3\xBA\xA3\xA1"},
    {"ideographic space", "a\u3000b",
     "a\xA1\xA1"
     "b"},
};

TEST(BoxTextTest, GetAndSetConvertBetweenTheBoxAndCodePage936)
{
    QLineEdit box;
    for (const ConversionCase& testCase : BothWays) {
        SCOPED_TRACE(testCase.name);
        box.setText(QString::fromUtf8(testCase.shown));
        EXPECT_EQ(GetBoxText(box), Text(testCase.gbk));
        // The box is first set to unrelated text, so a SetBoxText that left the box unchanged
        // could not pass by leaving the previous case's text in place.
        box.setText(QStringLiteral("something else"));
        SetBoxText(box, Text(testCase.gbk));
        EXPECT_EQ(box.text(), QString::fromUtf8(testCase.shown));
    }
}

TEST(BoxTextTest, CharactersCodePage936LacksReadAsPercentEncodedUtf8FromASourceBox)
{
    QLineEdit box;
    box.setText(QString::fromUtf8("a😀b\u20A9c"));  // an emoji and the won sign
    EXPECT_EQ(GetBoxText(box), Text("a%F0%9F%98%80b%E2%82%A9c"));
}

// The same characters as in the source-box test read differently here: only the read-only setting
// differs, and it makes each unencodable character one question mark instead of its
// percent-encoded UTF-8 bytes.
TEST(BoxTextTest, CharactersCodePage936LacksReadAsQuestionMarksFromAResultBox)
{
    QLineEdit box;
    box.setReadOnly(true);
    box.setText(QString::fromUtf8("a😀b\u20A9c"));
    EXPECT_EQ(GetBoxText(box), Text("a?b?c"));
}

TEST(BoxTextTest, SetReplacesTheWholeContentOfAReadOnlyBoxAndShowsItsStart)
{
    QLineEdit box;
    box.setReadOnly(true);
    box.setText(QStringLiteral("old text that is longer"));
    SetBoxText(box, Text("http://dwz.cn/abc"));
    EXPECT_EQ(box.text(), QStringLiteral("http://dwz.cn/abc"));
    // Cursor position 0 is how the test sees that the start of the new text is in view; the longer
    // old text is gone entirely.
    EXPECT_EQ(box.cursorPosition(), 0);
}

}  // namespace
}  // namespace tamlo
