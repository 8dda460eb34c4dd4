#pragma once

// The C library's converter, strict: the reference the code page tests and
// the JSON gate's judge compare with. nullopt when any byte does not convert.
// Windows has no iconv: there the system's own converter, strict, stands in
// under the same name (strict_windows_converter.h).

#ifdef _WIN32
#include "strict_windows_converter.h"
#else

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamlo::reference {

inline std::optional<std::string> Iconv(std::string_view input, const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(input.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* at = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &at, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace tamlo::reference

#endif  // _WIN32
