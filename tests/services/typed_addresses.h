#pragma once

// Addresses as a user types them into a source box, each with the code page
// 936 text the program must hold for it and every service must decode back:
// the typed bytes, but each character code page 936 lacks in its
// percent-encoded UTF-8 form. One table for the routines, the window end to
// end and AddressFromUtf8.

#include <string>
#include <utility>
#include <vector>

namespace tamlo {

struct TypedAddress {
    std::string name;
    std::string typed;    // UTF-8, as in the box
    std::string address;  // code page 936, as held, sent and decoded
    bool throughWindow;   // also run end to end through the window
};

// Pieces of a 5,000-byte address: (typed, held) pairs.
inline std::pair<std::string, std::string> LongAddress()
{
    const std::pair<const char*, const char*> pieces[] = {
        {"&k=v", "&k=v"},
        {"+c++", "+c++"},
        {"%25", "%25"},
        {"#f", "#f"},
        {";s", ";s"},
        {"=?", "=?"},
        {"中文", "\xD6\xD0\xCE\xC4"},
        {"ñ", "%C3%B1"},
        {" /", " /"},
        {"乗", "\x81\x5C"},
    };
    std::string typed = "http://example.com/long?q=";
    std::string held = typed;
    for (std::size_t i = 0;; ++i) {
        const auto& [typedPiece, heldPiece] = pieces[i % std::size(pieces)];
        if (held.size() + std::string(heldPiece).size() > 5000) {
            break;
        }
        typed += typedPiece;
        held += heldPiece;
    }
    typed.append(5000 - held.size(), 'x');
    held.resize(5000, 'x');
    return {typed, held};
}

inline std::vector<TypedAddress> TypedAddresses()
{
    const auto [longTyped, longHeld] = LongAddress();
    return {
        {"query of two fields", "http://example.com/?a=1&b=2", "http://example.com/?a=1&b=2", true},
        {"plus signs", "http://example.com/search?q=c++", "http://example.com/search?q=c++", false},
        {"an encoded percent sign", "http://example.com/100%25", "http://example.com/100%25", false},
        {"a bare percent sign", "http://example.com/50%off/100%", "http://example.com/50%off/100%", false},
        {"fragment", "http://example.com/page#section", "http://example.com/page#section", false},
        {"encoded query value", "http://example.com/login?next=%2Fcart%3Fid%3D1%26qty%3D2",
         "http://example.com/login?next=%2Fcart%3Fid%3D1%26qty%3D2", false},
        {"characters code page 936 lacks", "http://example.com/señor/한국/😀?q=1",
         "http://example.com/se%C3%B1or/%ED%95%9C%EA%B5%AD/%F0%9F%98%80?q=1", true},
        {"'=' and '?' inside the address", "http://example.com/find?q=a=b&next=/x?y=1",
         "http://example.com/find?q=a=b&next=/x?y=1", false},
        {"semicolons", "http://example.com/a;b?x=1;y=2", "http://example.com/a;b?x=1;y=2", false},
        {"fully percent-encoded", "http%3A%2F%2Fexample.com%2Fs%3Fq%3D%E4%B8%AD%26p%3D1%2B2",
         "http%3A%2F%2Fexample.com%2Fs%3Fq%3D%E4%B8%AD%26p%3D1%2B2", false},
        {"Chinese in path and query", "http://example.com/中文/路径?搜索=短网址&页=2",
         "http://example.com/\xD6\xD0\xCE\xC4/\xC2\xB7\xBE\xB6?\xCB\xD1\xCB\xF7=\xB6\xCC\xCD\xF8\xD6\xB7&\xD2\xB3=2",
         true},
        {"trail bytes in the ASCII range", "http://example.com/乗亅丂乕乚乛乣亄亇亊?q=乗&r=亅",
         "http://example.com/\x81\x5C\x81\x7C\x81\x40\x81\x5B\x81\x5D\x81\x5E\x81\x60\x81\x7B\x81\x7D\x81\x7E"
         "?q=\x81\x5C&r=\x81\x7C",
         false},
        {"blanks around and inside, full-width punctuation", " http://example.com/a b，！ ",
         " http://example.com/a b\xA3\xAC\xA3\xA1 ", false},
        {"control bytes",
         "http://example.com/a\tb\x7F"
         "c",
         "http://example.com/a\tb\x7F"
         "c",
         false},
        {"5,000 bytes", longTyped, longHeld, true},
    };
}

}  // namespace tamlo
