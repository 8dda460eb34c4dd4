/*
 * Percent-encodes a value for the url field, changing only the bytes that ChangesInUrlValue picks
 * out.
 */
#include "services/url_value_encoding.h"

#include "text/percent_encoding.h"

namespace tamlo {

namespace {

bool ChangesInUrlValue(unsigned char byte)
{
    switch (byte) {
    case '%':
    case '&':
    case '+':
    case '#':
    case ';':
    case ' ':
    case 0x7F: return true;
    // Control bytes 0x00-0x1F; bytes 0x80 and above pass unchanged.
    default: return byte < 0x20;
    }
}

}  // namespace

Text EncodeUrlValue(const Text& value) { return Text(PercentEncodeWhere(value.View(), ChangesInUrlValue)); }

}  // namespace tamlo
