#include "web/web_fetch.h"

#include <array>
#include <string>

#include "text/memory_stream.h"
#include "text/text_operations.h"
#include "web/http_client.h"
#include "web/pending_events.h"
#include "web/url.h"
#include "web/wire_safe_text.h"

namespace tamlo {

namespace {

const Text kUserAgent("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
const Text kDefaultAccept(
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n");
constexpr int kReadBufferSize = 2048;
constexpr int kResponseHeaderBufferSize = 1024;

bool Holds(const Text& block, const char* marker)
{
    return FindText(block, Text(marker), 1, true) != -1;
}

// The caller's block completed with the default headers the exchange sends.
Text WithDefaultHeaders(Text block, const Text& url)
{
    if (!Holds(block, "Accept: ")) {
        block = ConcatText({block, kDefaultAccept});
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

Bytes ReadWholeBody(http::Request& request)
{
    MemoryStream body;
    std::array<char, kReadBufferSize> buffer{};
    for (;;) {
        ProcessPendingEvents();
        const std::size_t count = request.Read(buffer.data(), buffer.size());
        if (count == 0) {
            break;
        }
        body.WriteBytes(Bytes(std::string_view(buffer.data(), count)));
    }
    body.SeekToStart();
    Bytes result = body.ReadBytes(body.GetLength());
    body.Close();
    return result;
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
            const Text rest = ReplaceTextAt(line, 1, 12);
            const int equals = FindText(rest, Text("="));
            // No "=" gives no name and the whole rest as the data.
            const Text name = TextLeft(rest, equals - 1);
            const Text data = TextRight(rest, TextLength(rest) - equals);
            http::SetCookie(cookieUrl.View(), name.View(), data.View());
        }
        ProcessPendingEvents();
    }
    lines.Close();
}

}  // namespace

Bytes FailureMarker()
{
    return Bytes(std::string(255, '\0'));
}

Bytes WebFetch(const Text& url, const Text& method, const Text& proxy, Text* requestHeaders,
               const Text& postData, Text* responseHeaders)
{
    Text scratchRequestHeaders;
    Text scratchResponseHeaders;
    Text& requestBlock = requestHeaders != nullptr ? *requestHeaders : scratchRequestHeaders;
    Text& responseBlock = responseHeaders != nullptr ? *responseHeaders : scratchResponseHeaders;

    const Text path = UrlPath(url);
    const Text host = UrlHost(url);

    const Text proxyList = RemoveAllSpaces(proxy).IsEmpty() ? Text() : ConcatText({Text("http="), proxy});
    std::optional<http::Session> session = http::Session::Open(kUserAgent.View(), proxyList.View());
    if (!session) {
        return FailureMarker();
    }
    std::optional<http::Connection> connection = http::Connection::Connect(*session, host.View(), UrlPort(url));
    if (!connection) {
        session->Close();
        return FailureMarker();
    }
    std::optional<http::Request> request = http::Request::Open(*connection, method.View(), path.View());
    if (!request) {
        connection->Close();
        session->Close();
        return FailureMarker();
    }

    Text block = WithDefaultHeaders(requestBlock, url);
    requestBlock = block;

    // The request line carries the method as written; only its kind is chosen here.
    const Text kind = ToUpperCase(method);
    if (method.IsEmpty() || kind == Text("GET")) {
        request->Send(block.View(), {});
    } else if (kind == Text("POST")) {
        if (!postData.IsEmpty()) {
            block = WithBodyHeaders(block, postData);
            requestBlock = block;
        }
        request->Send(block.View(), postData.View());
    } else {
        connection->Close();
        session->Close();
        request->Close();
        return FailureMarker();
    }

    Bytes body = ReadWholeBody(*request);

    // A block that does not fit the buffer leaves it as it was: all spaces.
    responseBlock = BlankText(kResponseHeaderBufferSize);
    if (std::optional<std::string> raw = request->RawHeaders(kResponseHeaderBufferSize)) {
        responseBlock = Text(std::string_view(*raw));  // up to a zero byte, as a C buffer would
    }

    request->Close();
    connection->Close();
    session->Close();

    if (Holds(responseBlock, "Set-Cookie: ")) {
        StoreReplyCookies(responseBlock, host);
    }
    return body;
}

Text WebFetchText(const Text& url, const Text& method, const Text& proxy, Text* requestHeaders,
                  const Text& postData, Text* responseHeaders)
{
    return BytesToText(WebFetch(url, method, proxy, requestHeaders, postData, responseHeaders));
}

}  // namespace tamlo
