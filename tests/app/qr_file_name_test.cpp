// The QR code's proposed file name: a table of addresses, then properties
// that must hold for any address.
#include "app/qr_file_name.h"

#include <cctype>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// One row of the table: a label for SCOPED_TRACE, the address given to QrFileName, and the whole
// expected name with ".png".
struct NameCase {
    const char* name;
    std::string address;
    std::string expected;
};

// Every byte one that both Windows and Linux take in a file name, no '.' or
// '-' at either end of the stem, ".png" at the end.
void ExpectSafeName(const std::string& name)
{
    // More than four bytes, so at least one byte of stem remains before ".png"; front() and back()
    // below need that.
    ASSERT_GT(name.size(), 4U);
    ASSERT_EQ(name.substr(name.size() - 4), ".png");
    const std::string stem = name.substr(0, name.size() - 4);
    // The limit counts bytes, not characters; the cut cases below end at 80 bytes ("t.cn-" plus 75
    // 'a').
    EXPECT_LE(stem.size(), QrFileStemLimit);
    for (const char c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass here so that multibyte UTF-8 such as Chinese stays in
        // names; WholeCharacters checks them separately.
        EXPECT_TRUE(std::isalnum(byte) != 0 || c == '.' || c == '_' || c == '-' || byte >= 0x80)
            << name << " holds " << static_cast<int>(byte);
    }
    for (const char end : {stem.front(), stem.back()}) {
        EXPECT_TRUE(end != '.' && end != '-') << name;
    }
    // Runs of separators must have been collapsed to one dash, as in "//--//b" giving "a.cn-b".
    EXPECT_EQ(stem.find("--"), std::string::npos) << name;
}

// Each lead byte followed by as many trail bytes as it announces: a cut
// never leaves half a character.
bool WholeCharacters(const std::string& utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        // Classes by lead byte: below 0x80 one byte, 0xC0 to 0xDF two, 0xE0 to 0xEF three, 0xF0
        // and up four. A trail byte (0x80 to 0xBF) where a lead belongs gives 0 and fails.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // Also fails a character whose trail bytes would run past the end, which is what a cut in
        // mid-character leaves.
        if (length == 0 || at + length > utf8.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

TEST(QrFileNameTest, MadeFromTheShortAddress)
{
    const std::string longPath(200, 'a');
    std::string manyCharacters;
    for (int i = 0; i < 40; ++i) {
        manyCharacters += "路";
    }
    std::string cutCharacters = "t.cn-a";  // 6 bytes, then 24 characters of 3 bytes fill 78 of the 80
    for (int i = 0; i < 24; ++i) {
        cutCharacters += "路";
    }
    // Device names get '_' only when they are the whole stem or the part before the first dot, in
    // any case. "com1-x" and "console" show that a longer stem is left alone. An address with
    // nothing usable falls back to the fixed name.
    const NameCase cases[] = {
        {"host and path", "http://dwz.cn/abc", "dwz.cn-abc.png"},
        {"https, letters kept as they are", "https://tamlo.cn/x_Y-9", "tamlo.cn-x_Y-9.png"},
        {"query", "http://bailu.cn/xyz?from=qr&n=1", "bailu.cn-xyz-from-qr-n-1.png"},
        {"Chinese path kept", "http://bailu.cn/路径", "bailu.cn-路径.png"},
        {"characters Windows refuses", "http://e.cn/a:b*c|d\"e<f>g\\h?", "e.cn-a-b-c-d-e-f-g-h.png"},
        {"control characters and spaces", std::string("http://a.cn/x\ty\x01z w"), "a.cn-x-y-z-w.png"},
        {"runs become one dash", "http://a.cn//--//b", "a.cn-b.png"},
        {"no dot or dash at the ends", "http://a.cn/x./", "a.cn-x.png"},
        {"leading dots", "..../x", "x.png"},
        {"no scheme", "dwz.cn/abc", "dwz.cn-abc.png"},
        {"scheme only", "http://", "二维码.png"},
        {"empty", "", "二维码.png"},
        {"nothing usable", "://?/:*", "二维码.png"},
        {"device name", "http://con", "con_.png"},
        {"device name before a dot, any case", "http://CON.cn/", "CON_.cn.png"},
        {"numbered device", "http://lpt9", "lpt9_.png"},
        {"device name inside a longer stem", "http://com1/x", "com1-x.png"},
        {"longer than a device name", "http://console", "console.png"},
        {"long path cut", "http://t.cn/" + longPath, "t.cn-" + longPath.substr(0, 75) + ".png"},
        {"cut between characters", "http://t.cn/a" + manyCharacters, cutCharacters + ".png"},
        {"cut leaves no dash at the end", "http://t.cn/" + std::string(74, 'a') + "/b",
         "t.cn-" + std::string(74, 'a') + ".png"},
    };
    for (const NameCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string name = QrFileName(testCase.address);
        EXPECT_EQ(name, testCase.expected);
        ExpectSafeName(name);
    }
}

TEST(QrFileNameTest, AnyAddressGivesASafeName)
{
    // Pieces an address is made of, the awkward ones more often than usual.
    const char* pieces[] = {"a",  "Z",  "0",    ".", "-",       "_",   "/",    ":",    "?", "*",
                            "\"", "<",  ">",    "|", "\\",      " ",   "\t",   "\x7f", "%", "&",
                            "=",  "路", "例子", "😀", "http://", "con", "COM1", "..",   "--"};
    // A fixed seed of 22 makes every run build the same 3000 addresses, so a failure traced by
    // SCOPED_TRACE can be reproduced.
    std::mt19937 random(22);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 3000; ++round) {
        std::string address;
        // Lengths start at 0, so the empty address is among the cases.
        for (int count = length(random); count > 0; --count) {
            address += pieces[piece(random)];
        }
        SCOPED_TRACE(address);
        const std::string name = QrFileName(address);
        ExpectSafeName(name);
        EXPECT_TRUE(WholeCharacters(name)) << name;
        // The stem of any produced name, given back to QrFileName, must give the same name
        // unchanged.
        EXPECT_EQ(QrFileName(name.substr(0, name.size() - 4)), name) << "not stable";
    }
}

}  // namespace
}  // namespace tamlo
