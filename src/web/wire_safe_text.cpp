/*
 * Both encoders share one predicate: control bytes always become %XX, and the space does so only
 * for request targets, where it would otherwise split the request line.
 */
#include "web/wire_safe_text.h"

#include "text/percent_encoding.h"

namespace tamlo::http {

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string PercentEncode(std::string_view text, bool encodeSpace)
{
    return PercentEncodeWhere(
        text, [encodeSpace](unsigned char byte) { return IsControlByte(byte) || (encodeSpace && byte == ' '); });
}

}  // namespace

std::string WireSafeRequestTarget(std::string_view target) { return PercentEncode(target, true); }

std::string WireSafeHeaderValue(std::string_view value) { return PercentEncode(value, false); }

}  // namespace tamlo::http
