// The address a source box gives: code page 936, with each character that
// code page lacks as its percent-encoded UTF-8.
#include "services/address_text.h"

#include <string>

#include <gtest/gtest.h>

#include "services/typed_addresses.h"

namespace tamlo {
namespace {

TEST(AddressTextTest, TypedAddressesBecomeTheAddressesTheProgramSends)
{
    for (const TypedAddress& row : TypedAddresses()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AddressFromUtf8(row.typed), Text(row.address));
    }
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    const char* address;
};

TEST(AddressTextTest, MalformedUtf8AndZeroCharacters)
{
    const Utf8Case cases[] = {
        {"a byte that begins no character",
         "a\xFF"
         "b",
         "a%FFb"},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a%80b"},
        {"a character cut short, then Chinese", "a\xE4\xB8\xE4\xB8\xAD", "a%E4%B8\xD6\xD0"},
        {"an overlong slash", "\xC0\xAF", "%C0%AF"},
        {"an encoded surrogate", "\xED\xA0\x80", "%ED%A0%80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "%F4%90%80%80"},
        {"the text ends at a zero", std::string("ab\0cd", 5), "ab"},
        {"empty", "", ""},
    };
    for (const Utf8Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(AddressFromUtf8(testCase.utf8), Text(testCase.address));
    }
}

TEST(AddressTextTest, LackedCharactersAmongHeldOnesKeepTheirPlaces)
{
    // A run of non-ASCII characters that mixes both kinds.
    EXPECT_EQ(AddressFromUtf8("中ñ文😀é"), Text("\xD6\xD0%C3%B1\xCE\xC4%F0%9F%98%80\xA8\xA6"));
}

}  // namespace
}  // namespace tamlo
