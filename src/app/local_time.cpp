/*
 * Converts milliseconds since the epoch into local wall-clock text, using the platform's reentrant
 * localtime variant.
 */
#include "app/local_time.h"

#include <ctime>

namespace tamlo {

std::string FormatLocalTime(std::int64_t millisecondsSinceEpoch)
{
    // Integer division drops the milliseconds, so 1500 becomes second 1.
    const auto seconds = static_cast<std::time_t>(millisecondsSinceEpoch / 1000);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace tamlo
