// The address rule for terminal text, checked against an independent
// implementation: Python's own GBK codec, on generated inputs that mix ASCII,
// Chinese, symbols, characters GBK lacks and bytes that are not UTF-8.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/address_text.h"
#include "child_process.h"

namespace tamlo {
namespace {

// Lowercase hex, two digits a byte, high half first; for example "A\xFF" gives "41ff". The
// reference's answers and the failure messages use the same form.
std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return hex;
}

// One hand-picked input, its expected bytes, and a name for the failure trace.
struct NamedCase {
    const char* name;
    const char* utf8;
    const char* expected;  // code page 936 bytes
};

TEST(AddressFromUtf8Test, NamedCases)
{
    // In the malformed case, E4 B8 starts a three-byte sequence that A cuts short. So each of
    // those bytes is encoded alone, and A is kept.
    const NamedCase cases[] = {
        {"ASCII unchanged, % included", "http://e.com/?q=100%&a=b c", "http://e.com/?q=100%&a=b c"},
        {"Chinese into its two bytes", "http://例子.cn/路径", "http://\xC0\xFD\xD7\xD3.cn/\xC2\xB7\xBE\xB6"},
        {"outside GBK: percent-encoded UTF-8", "http://e.cn/😀", "http://e.cn/%F0%9F%98%80"},
        {"euro sign: iconv's lone 0x80 would break a Text", "€", "%E2%82%AC"},
        {"malformed bytes one by one, ASCII after them kept", "\xE4\xB8" "A\xFF", "%E4%B8A%FF"},
        {"empty", "", ""},
    };
    for (const NamedCase& testCase : cases) {
        // Names the case in any failure inside this loop iteration.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(AddressFromUtf8(testCase.utf8).Str(), testCase.expected);
    }
}

TEST(AddressFromUtf8Test, AgreesWithPythonsGbkCodecOnGeneratedInputs)
{
    // Pieces the generator strings together; the reference sees only bytes.
    const std::vector<std::string> pieces = {
        "http://", "a", "Z", "/", "?", "=", "&", "%", " ", "~", "例", "子", "路", "径", "网", "址", "中", "国",
        "，", "！", "“", "”", "·", "—", "…", "ａ", "①", "α", "Ж", "é", "ü", "€", "😀", "한", "ｶ", "\u00A0",
        "\xE4", "\xB8", "\x80", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
    };
    // A fixed seed gives the same 3000 inputs every run, so a failure can be reproduced.
    std::mt19937 random(20261216);
    std::vector<std::string> inputs;
    for (int i = 0; i < 3000; ++i) {
        std::string input;
        // Zero to twelve pieces each, so empty inputs occur whenever 0 is drawn.
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int j = 0; j < count; ++j) {
            input += pieces.at(std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random));
        }
        inputs.push_back(input);
    }
    testing::ChildOptions options;
    // The reference script reads one hex line per input on standard input. Its answers are read
    // back as one hex line each, in the same order.
    options.arguments = {TAMLO_ADDRESS_REFERENCE};
    for (const std::string& input : inputs) {
        options.input += Hex(input) + "\n";
    }
    const testing::ChildResult reference = testing::RunChild("/usr/bin/python3", options);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    std::size_t at = 0;
    int disagreements = 0;
    for (const std::string& input : inputs) {
        const std::size_t end = reference.out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the reference answered fewer lines";
        const std::string expected = reference.out.substr(at, end - at);
        at = end + 1;
        const std::string ours = Hex(AddressFromUtf8(input).View());
        // Every disagreement is counted, but only the first five are reported in full.
        if (ours != expected && ++disagreements <= 5) {
            ADD_FAILURE() << "input " << Hex(input) << "\n ours " << ours << "\n reference " << expected;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

}  // namespace
}  // namespace tamlo
