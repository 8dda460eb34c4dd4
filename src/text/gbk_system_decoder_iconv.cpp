/*
 * Decodes one two-byte code page 936 pair into a single UTF-16 unit through iconv, with a
 * converter opened once and closed only if opening succeeded.
 */
#include "text/gbk_system_decoder.h"

#include <iconv.h>

#include <cstddef>

namespace tamlo::gbk {

namespace {

const iconv_t Closed = reinterpret_cast<iconv_t>(-1);

}  // namespace

SystemGbkDecoder::SystemGbkDecoder() : state_(iconv_open("UTF-16LE", "GBK")) {}

SystemGbkDecoder::~SystemGbkDecoder()
{
    if (IsOpen()) {
        iconv_close(static_cast<iconv_t>(state_));
    }
}

bool SystemGbkDecoder::IsOpen() const { return static_cast<iconv_t>(state_) != Closed; }

char16_t SystemGbkDecoder::DecodePair(unsigned char lead, unsigned char trail)
{
    const auto decoder = static_cast<iconv_t>(state_);
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t unit = 0;
    char* inAt = in;
    std::size_t inLeft = sizeof in;
    char* outAt = reinterpret_cast<char*>(&unit);
    std::size_t outLeft = sizeof unit;
    // A pair counts only when iconv takes both bytes and fills exactly one unit; otherwise 0.
    if (iconv(decoder, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != 0) {
        // Resets the converter's state so the next pair starts fresh.
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
    return unit;
}

}  // namespace tamlo::gbk
