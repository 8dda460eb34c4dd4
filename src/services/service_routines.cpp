#include "services/service_routines.h"

#include "services/service_hosts.h"
#include "services/text_between.h"
#include "services/url_value_encoding.h"
#include "text/text_operations.h"
#include "web/web_fetch.h"

namespace tamlo {

namespace {

Text OrFallback(Text shortUrl)
{
    return shortUrl.IsEmpty() ? Text(ServiceFallbackText) : shortUrl;
}

Text MemberOfReply(JsonDocument& reply, const Text& body, const char* member)
{
    reply.Load(body, 0);
    return OrFallback(reply.GetMember(Text(member)));
}

}  // namespace

Text ShortenViaTamlo(const Text& longUrl)
{
    const Text url = ConcatText({"http://", TamloServiceHost, "/index.php?url=", EncodeUrlValue(longUrl)});
    const Text page = WebFetchText(url);
    return OrFallback(TextBetween(page, "target=\"_blank\">", "</a></strong>"));
}

Text ShortenViaBaidu(JsonDocument& baiduReply, const Text& longUrl)
{
    const Text postData = ConcatText({"url=", EncodeUrlValue(longUrl)});
    const Text url = ConcatText({"http://", BaiduServiceHost, "/create.php"});
    const Text body = WebFetchText(url, "POST", Text(), nullptr, postData);
    return MemberOfReply(baiduReply, body, "tinyurl");
}

Text ShortenViaBailu(JsonDocument& bailuReply, const Text& longUrl)
{
    const Text url = ConcatText({"http://", BailuServiceHost, "/api?url=", EncodeUrlValue(longUrl)});
    return MemberOfReply(bailuReply, WebFetchText(url), "url");
}

}  // namespace tamlo
