#include "web/url.h"

#include "text/text_operations.h"

namespace tamlo {

Text UrlHost(const Text& url, bool keepPort)
{
    // Only a lower-case "http://" counts as a scheme, and it may stand anywhere.
    const int scheme = FindText(url, Text("http://"));
    const int start = scheme > 0 ? scheme + 7 : 1;

    const int slash = FindText(url, Text("/"), start);
    Text host = slash > 0 ? TextMid(url, start, slash - start) : TextMid(url, start, TextLength(url));

    if (!keepPort) {
        const int colon = FindText(host, Text(":"));
        if (colon > 0) {
            host = TextLeft(host, colon - 1);
        }
    }
    return ToLowerCase(host);
}

int UrlPort(const Text& url)
{
    const Text host = UrlHost(url, true);
    const int colon = FindText(host, Text(":"));
    if (colon < 0) {
        return 80;
    }
    // The leading number behind the ":"; no range check, as the client gets it.
    const Text portText = TextRight(host, TextLength(host) - colon);
    return TruncateToInt(TextToNumber(portText));
}

Text UrlPath(const Text& url)
{
    const Text host = UrlHost(url, false);
    // The first occurrence of the host anywhere (even inside "http") starts
    // the search for the path's "/".
    const int hostAt = FindText(url, host, 1, true);
    const int slash = FindText(url, Text("/"), hostAt);
    if (slash < 0) {
        return Text("/");
    }
    return TextRight(url, TextLength(url) - slash + 1);
}

}  // namespace tamlo
