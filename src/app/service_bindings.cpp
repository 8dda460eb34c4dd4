#include "app/service_bindings.h"

#include "services/service_routines.h"

namespace tamlo {

std::array<ServiceRoutine, 3> BindServiceRoutines(JsonDocument& baiduReply, JsonDocument& bailuReply)
{
    return {
        [](const Text& longUrl) { return ShortenViaTamlo(longUrl); },
        [&baiduReply](const Text& longUrl) { return ShortenViaBaidu(baiduReply, longUrl); },
        [&bailuReply](const Text& longUrl) { return ShortenViaBailu(bailuReply, longUrl); },
    };
}

}  // namespace tamlo
