// Which replies pass for a short address, whichever service they came from.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "services/short_address.h"

namespace tamlo {
namespace {

// A nullopt fault means the text must pass as a short address.
struct AddressCase {
    const char* name;
    std::string text;  // code page 936
    std::optional<ShortAddressFault> fault;
};

TEST(ShortAddressTest, TakesOnlyAbsoluteHttpAddressesWithAHostAndNoControls)
{
    using F = ShortAddressFault;
    const AddressCase cases[] = {
        {"plain", "http://dwz.cn/abc", std::nullopt},
        {"https, capital scheme", "HTTPS://t.cn/x?y=1#z", std::nullopt},
        {"port and user", "http://u:p@t.cn:8080/x", std::nullopt},
        {"IPv6 literal", "http://[::1]:80/x", std::nullopt},
        {"host alone", "http://t.cn", std::nullopt},
        {"Chinese path in code page 936", "http://t.cn/\xC2\xB7\xBE\xB6", std::nullopt},
        {"exactly the limit", "http://t.cn/" + std::string(2048 - 12, 'a'), std::nullopt},
        {"one byte over", "http://t.cn/" + std::string(2048 - 11, 'a'), F::TooLong},
        {"5,000 bytes", "http://t.cn/" + std::string(5000, 'a'), F::TooLong},
        {"empty", "", F::NotHttp},
        {"lone path", "/abc", F::NotHttp},
        {"no scheme", "t.cn/abc", F::NotHttp},
        {"javascript", "javascript:alert(1)", F::NotHttp},
        {"other scheme", "ftp://t.cn/a", F::NotHttp},
        {"scheme without slashes", "http:t.cn/a", F::NotHttp},
        {"blank in front", " http://t.cn/a", F::NotHttp},
        {"no host", "http:///abc", F::NoHost},
        {"only a user", "http://user@/abc", F::NoHost},
        {"only a port", "http://:80/abc", F::NoHost},
        {"empty IPv6 literal", "http://[]/abc", F::NoHost},
        {"query right after", "http://?a=1", F::NoHost},
        {"escape sequence", "http://t.cn/\x1b[31mred", F::BlankOrControl},
        {"tab", "http://t.cn/a\tb", F::BlankOrControl},
        {"line break", "http://t.cn/a\nb", F::BlankOrControl},
        {"carriage return at the end", "http://t.cn/a\r", F::BlankOrControl},
        {"space", "http://t.cn/a b", F::BlankOrControl},
        {"DEL", "http://t.cn/a\x7f", F::BlankOrControl},
        {"lone lead byte", "http://t.cn/\xC2", F::NotCodePageText},
        {"0xFF", "http://t.cn/\xFF", F::NotCodePageText},
    };
    // Each row checks both calls, so IsShortAddress must be true exactly when
    // FindShortAddressFault finds nothing.
    for (const AddressCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Built from a view of the std::string, so the Text keeps every byte of the row, escape
        // and control bytes included.
        EXPECT_EQ(FindShortAddressFault(Text(std::string_view(testCase.text))), testCase.fault);
        EXPECT_EQ(IsShortAddress(Text(std::string_view(testCase.text))), !testCase.fault.has_value());
    }
}

}  // namespace
}  // namespace tamlo
