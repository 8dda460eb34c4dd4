#include "text/gbk_system_decoder.h"

#include <windows.h>

namespace tamlo::gbk {

// No state to keep: the system's table is always at hand.
SystemGbkDecoder::SystemGbkDecoder() = default;
SystemGbkDecoder::~SystemGbkDecoder() = default;

bool SystemGbkDecoder::IsOpen() const { return IsValidCodePage(936) != 0; }

char16_t SystemGbkDecoder::DecodePair(unsigned char lead, unsigned char trail)
{
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t units[2] = {};
    // Strict: an unassigned pair fails instead of becoming the default character.
    if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, in, 2, units, 2) != 1) {
        return 0;
    }
    return static_cast<char16_t>(units[0]);
}

}  // namespace tamlo::gbk
