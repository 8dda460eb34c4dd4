// The catalogue: the texts that travel as code page 936 keep the very bytes
// the program has always shown, every text converts without loss, and
// FillIn places its arguments.

#include "text/user_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page.h"

namespace tamlo {
namespace {

struct CodePageCase {
    UserText text;
    const char* gbk;  // written as bytes: an oracle apart from the converter
};

const CodePageCase CodePageCases[] = {
    {UserText::EmptySource, "\xD4\xAD\xCD\xF8\xD6\xB7\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5!"},
    {UserText::ServiceFallback,
     "\xB7\xA2\xC9\xFA\xCE\xB4\xB6\xA8\xD2\xE5\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xB3\xA2\xCA\xD4\xC6\xE4\xCB\xFC\xB6\xCC"
     "\xCD\xF8\xD6\xB7\xB7\xFE\xCE\xF1\xA3\xA1"},
    {UserText::ErrorCaption, "\xB4\xED\xCE\xF3"},
    {UserText::WindowFailure, "\xCE\xDE\xB7\xA8\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA"},
    {UserText::OutOfMemory, "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\xA3\xAC\xB3\xCC\xD0\xF2\xBD\xAB\xBD\xE1\xCA\xF8"},
    {UserText::MessageCaption, "\xD0\xC5\xCF\xA2\xA3\xBA"},
    {UserText::ScriptNoEngine, "\xB6\xD4\xCF\xF3\xCE\xAA\xBF\xD5"},
    {UserText::ScriptException, "\xB7\xA2\xCF\xD6\xD2\xEC\xB3\xA3"},
    {UserText::ScriptResultMismatch,
     "\xD6\xB4\xD0\xD0\xB3\xC9\xB9\xA6\xA3\xAC\xB5\xAB\xB7\xB5\xBB\xD8\xD6\xB5\xC0\xE0\xD0\xCD\xB2\xBB\xC6\xA5\xC5"
     "\xE4"},
    {UserText::ScriptOtherFailure, "\xC6\xE4\xCB\xFB\xD4\xAD\xD2\xF2\xB5\xF7\xD3\xC3\xCA\xA7\xB0\xDC"},
    {UserText::EditBadStart, "JsonMod:\xBF\xAA\xCA\xBC\xCE\xBB\xD6\xC3\xB4\xED\xCE\xF3"},
    {UserText::EditBadCount, "JsonMod:\xC9\xBE\xB3\xFD\xB8\xF6\xCA\xFD\xB4\xED\xCE\xF3"},
};

TEST(UserTextsTest, CodePageTextsKeepTheirBytes)
{
    for (const CodePageCase& testCase : CodePageCases) {
        EXPECT_EQ(GbkText(testCase.text), Text(testCase.gbk)) << Utf8Text(testCase.text);
    }
}

TEST(UserTextsTest, EveryTextIsWholeInCodePage936)
{
    for (int index = 0; index <= static_cast<int>(LastUserText); ++index) {
        const auto text = static_cast<UserText>(index);
        ASSERT_FALSE(Utf8Text(text).empty()) << "text " << index << " has no words";
        // '?' stands for a character the code page lacks: no text may hold one.
        EXPECT_EQ(GbkToUtf8(GbkText(text)), Utf8Text(text)) << "text " << index;
    }
}

TEST(UserTextsTest, FillInPlacesEachArgumentWhereItsMarkerIs)
{
    EXPECT_EQ(FillIn(UserText::MissingClient, {"libcurl-4.dll", "curl_easy_init"}),
              "无法从 libcurl-4.dll 载入 curl_easy_init，程序将结束");
    EXPECT_EQ(FillIn(UserText::LaunchCannotStart, {"C:\\a b\\tamlo.exe", "找不到文件"}),
              "无法启动窗口程序 C:\\a b\\tamlo.exe（找不到文件）");
    // An argument's own markers stay as they are, and a missing one leaves its marker.
    EXPECT_EQ(FillIn(UserText::LaunchCannotStart, {"%2%1"}), "无法启动窗口程序 %2%1（%2）");
}

}  // namespace
}  // namespace tamlo
