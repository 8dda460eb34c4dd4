/*
 * Shortens a long address through each of the three built-in services. Each routine builds its
 * request from its host in the service table, fetches the reply and cuts the short address out of
 * it. The JSON services load their reply into a document the caller passes in. Each public
 * function wraps its routine, so that a failed allocation, like an empty result, comes back as the
 * fallback text.
 */
#include "services/service_routines.h"

#include <new>
#include <utility>

#include "services/service_table.h"
#include "services/text_between.h"
#include "services/url_value_encoding.h"
#include "text/text_operations.h"
#include "text/user_texts.h"
#include "web/web_fetch.h"

namespace tamlo {

namespace {

constexpr const char* TamloServiceHost = ServiceHost("tamlo");
constexpr const char* BaiduServiceHost = ServiceHost("baidu");
constexpr const char* BailuServiceHost = ServiceHost("bailu");
// ServiceHost gives "" for a key that no row has. A key that stops matching the table therefore
// breaks the build here, instead of giving an address with no host.
static_assert(*TamloServiceHost != '\0' && *BaiduServiceHost != '\0' && *BailuServiceHost != '\0');

// Two returns, not a conditional expression, so that shortUrl is moved out
// rather than copied.
Text OrFallback(Text shortUrl)
{
    // An empty short address from any routine becomes the fallback text.
    if (shortUrl.IsEmpty()) {
        return GbkText(UserText::ServiceFallback);
    }
    return shortUrl;
}

Text MemberOfReply(JsonDocument& reply, const Text& body, const char* member)
{
    reply.Load(body, 0);
    return OrFallback(reply.GetMember(Text(member)));
}

Text TamloRoutine(const Text& longUrl)
{
    const Text url = ConcatText({"http://", TamloServiceHost, "/index.php?url=", EncodeUrlValue(longUrl)});
    const Text page = WebFetchText(url);
    // The short address is the text between these two markers in the returned HTML page.
    return OrFallback(TextBetween(page, "target=\"_blank\">", "</a></strong>"));
}

Text BaiduRoutine(JsonDocument& baiduReply, const Text& longUrl)
{
    const Text postData = ConcatText({"url=", EncodeUrlValue(longUrl)});
    const Text url = ConcatText({"http://", BaiduServiceHost, "/create.php"});
    const Text body = WebFetchText(url, "POST", Text(), nullptr, postData);
    return MemberOfReply(baiduReply, body, "tinyurl");
}

Text BailuRoutine(JsonDocument& bailuReply, const Text& longUrl)
{
    const Text url = ConcatText({"http://", BailuServiceHost, "/api?url=", EncodeUrlValue(longUrl)});
    return MemberOfReply(bailuReply, WebFetchText(url), "url");
}

// A failed allocation in a routine gives the fallback text, as any other
// failure below it does.
template <class Routine>
Text OrFallbackOnFailedAllocation(Routine&& routine)
{
    // Only std::bad_alloc is caught here; any other exception passes on to the caller.
    try {
        return std::forward<Routine>(routine)();
    } catch (const std::bad_alloc&) {
        return GbkText(UserText::ServiceFallback);
    }
}

}  // namespace

Text ShortenViaTamlo(const Text& longUrl)
{
    return OrFallbackOnFailedAllocation([&] { return TamloRoutine(longUrl); });
}

Text ShortenViaBaidu(JsonDocument& baiduReply, const Text& longUrl)
{
    return OrFallbackOnFailedAllocation([&] { return BaiduRoutine(baiduReply, longUrl); });
}

Text ShortenViaBailu(JsonDocument& bailuReply, const Text& longUrl)
{
    return OrFallbackOnFailedAllocation([&] { return BailuRoutine(bailuReply, longUrl); });
}

}  // namespace tamlo
