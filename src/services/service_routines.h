#pragma once

// One routine per shortening service: build the request, run the exchange,
// pull the short address out of the reply. They never fail: anything that
// goes wrong below them comes back as ServiceFallbackText.

#include "json/json_document.h"
#include "text/text.h"

namespace tamlo {

// "发生未定义错误，请尝试其它短网址服务！" in code page 936.
inline constexpr const char* ServiceFallbackText =
    "\xB7\xA2\xC9\xFA\xCE\xB4\xB6\xA8\xD2\xE5\xB4\xED\xCE\xF3\xA3\xAC\xC7\xEB\xB3\xA2\xCA\xD4\xC6\xE4\xCB\xFC\xB6\xCC"
    "\xCD\xF8\xD6\xB7\xB7\xFE\xCE\xF1\xA3\xA1";

// The service answers with an HTML page; the address is the text of a link.
Text ShortenViaTamlo(const Text& longUrl);
// These services answer with JSON, read through the program's documents.
Text ShortenViaBaidu(JsonDocument& baiduReply, const Text& longUrl);
Text ShortenViaBailu(JsonDocument& bailuReply, const Text& longUrl);

}  // namespace tamlo
