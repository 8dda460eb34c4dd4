#pragma once

// One routine per shortening service: build the request, run the exchange,
// pull the short address out of the reply. They never fail: anything that
// goes wrong below them comes back as the fallback text,
// UserText::ServiceFallback.

#include "json/json_document.h"
#include "text/text.h"

namespace tamlo {

// The service answers with an HTML page; the address is the text of a link.
Text ShortenViaTamlo(const Text& longUrl);
// These services answer with JSON, read through the program's documents.
Text ShortenViaBaidu(JsonDocument& baiduReply, const Text& longUrl);
Text ShortenViaBailu(JsonDocument& bailuReply, const Text& longUrl);

}  // namespace tamlo
