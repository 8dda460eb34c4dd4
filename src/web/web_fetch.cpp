#include "web/web_fetch.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "text/memory_stream.h"
#include "text/text_operations.h"
#include "web/cookie_jar.h"
#include "web/http_exchange.h"
#include "web/pending_events.h"
#include "web/url.h"
#include "web/wire_safe_text.h"

namespace tamlo {

namespace {

// Plain constants: a Text built before main could fail to allocate where no
// handler catches it.
constexpr const char* UserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr const char* DefaultAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr int kResponseHeaderBufferSize = 1024;

bool Holds(const Text& block, const char* marker) { return FindText(block, Text(marker), 1, true) != -1; }

// The caller's block completed with the default headers the exchange sends.
Text WithDefaultHeaders(Text block, const Text& url)
{
    if (!Holds(block, "Accept: ")) {
        block = ConcatText({block, DefaultAccept});
    }
    if (!Holds(block, "Referer: ")) {
        // The URL as the user typed it, but no byte of it may end the line.
        block = ConcatText({block, Text("Referer: "), Text(http::WireSafeHeaderValue(url.View())), Text("\r\n")});
    }
    if (!Holds(block, "Accept-Language: ")) {
        block = ConcatText({block, Text("Accept-Language: zh-cn\r\n")});
    }
    return block;
}

Text WithBodyHeaders(Text block, const Text& postData)
{
    if (!Holds(block, "Content-Type: ")) {
        block = ConcatText({block, Text("Content-Type: application/x-www-form-urlencoded\r\n")});
    }
    // Always, even when the block has one already.
    return ConcatText({block, Text("Content-Length: "), IntToText(TextLength(postData)), Text("\r\n")});
}

// The block as header lines. Every CR and LF ends a line, so no line handed
// on can hold one.
std::vector<std::string> HeaderLines(std::string_view block)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < block.size()) {
        const std::size_t end = std::min(block.find_first_of("\r\n", start), block.size());
        if (end > start) {
            lines.emplace_back(block.substr(start, end - start));
        }
        start = end + 1;
    }
    return lines;
}

// Every Set-Cookie line of the block goes to the store for "http://" + host.
void StoreReplyCookies(const Text& responseHeaders, const Text& host)
{
    const Text cookieUrl = ConcatText({Text("http://"), host});
    MemoryStream lines;
    lines.WriteText(responseHeaders);
    lines.SeekToStart();
    while (!lines.IsAtEnd(true)) {
        const Text line = lines.ReadLine();
        if (Holds(line, "Set-Cookie: ")) {
            const http::CookieLineParts parts = http::SplitCookieLine(ReplaceTextAt(line, 1, 12).View());
            http::SetCookie(cookieUrl.View(), parts.name, parts.data);
        }
        ProcessPendingEvents();
    }
    lines.Close();
}

// The whole exchange; the body comes back as gathered, never copied, and
// nullopt stands for the failure marker.
std::optional<std::string> Fetch(const Text& url, const Text& method, const Text& proxy, Text* requestHeaders,
                                 const Text& postData, Text* responseHeaders)
{
    const Text host = UrlHost(url);
    Text block = WithDefaultHeaders(requestHeaders != nullptr ? *requestHeaders : Text(), url);

    // The request line carries the method as written; only its kind is chosen here.
    const Text kind = ToUpperCase(method);
    const bool get = method.IsEmpty() || kind == Text("GET");
    const bool post = kind == Text("POST");
    if (!get && !post) {
        if (requestHeaders != nullptr) {
            *requestHeaders = block;
        }
        return std::nullopt;
    }
    if (post && !postData.IsEmpty()) {
        block = WithBodyHeaders(block, postData);
    }

    http::ExchangeRequest request;
    request.method = method.Str();
    request.host = host.Str();
    request.port = UrlPort(url);
    request.target = UrlPath(url).Str();
    request.headerLines = HeaderLines(block.View());
    request.body = post ? postData.View() : std::string_view();  // viewed, never copied
    request.userAgent = UserAgent;
    // Blanks around the address are dropped; one inside it makes it no address.
    request.proxy = RemoveAllSpaces(proxy).IsEmpty() ? std::string() : std::string(TrimBytes(proxy.View(), " "));
    request.cookies = http::StoredCookies();
    request.settings = http::CurrentExchangeSettings();

    http::ExchangeReply reply = http::Exchange(request);
    if (reply.end == http::ExchangeEnd::HostUnreachable) {
        return std::nullopt;  // nothing was sent: both blocks stay as they were
    }
    if (requestHeaders != nullptr) {
        *requestHeaders = block;
    }
    // Only a complete reply's head fits into the 1,024-byte buffer, and only
    // when it leaves room for the terminating zero; otherwise all spaces.
    Text responseBlock = BlankText(kResponseHeaderBufferSize);
    if (reply.end == http::ExchangeEnd::Completed && reply.rawHeaders.size() < kResponseHeaderBufferSize) {
        responseBlock = Text(std::move(reply.rawHeaders));  // up to a zero byte, as a C buffer would
    }
    if (Holds(responseBlock, "Set-Cookie: ")) {
        StoreReplyCookies(responseBlock, host);
    }
    if (responseHeaders != nullptr) {
        *responseHeaders = std::move(responseBlock);
    }
    return std::move(reply.body);
}

}  // namespace

Bytes FailureMarker() { return Bytes(std::string(255, '\0')); }

// A failed allocation anywhere in the exchange ends it as a request that
// could not be sent (the callers' blocks keep whatever they had reached).
Bytes WebFetch(const Text& url, const Text& method, const Text& proxy, Text* requestHeaders, const Text& postData,
               Text* responseHeaders)
{
    std::optional<std::string> body;
    try {
        body = Fetch(url, method, proxy, requestHeaders, postData, responseHeaders);
    } catch (const std::bad_alloc&) {
        body.reset();
    }
    return body ? Bytes(std::move(*body)) : FailureMarker();
}

Text WebFetchText(const Text& url, const Text& method, const Text& proxy, Text* requestHeaders, const Text& postData,
                  Text* responseHeaders)
{
    // The failure marker reads as the empty text; a body as its bytes up to
    // the first zero byte, cut in place.
    try {
        std::optional<std::string> body = Fetch(url, method, proxy, requestHeaders, postData, responseHeaders);
        return body ? Text(std::move(*body)) : Text();
    } catch (const std::bad_alloc&) {
        return Text();
    }
}

}  // namespace tamlo
