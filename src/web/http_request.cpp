#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "web/cookie_jar.h"
#include "web/curl_handles.h"
#include "web/http_client.h"
#include "web/http_connection_state.h"
#include "web/http_timeouts.h"
#include "web/wire_safe_text.h"

namespace tamlo::http {

namespace {

constexpr int kMaxRedirects = 10;
constexpr long kPollMilliseconds = 200;

bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

// The caller's block as header lines. Every CR and LF ends a line, so no
// line handed on can hold one.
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

bool IsBodyHeader(std::string_view line)
{
    return StartsWithNoCase(line, "content-length:") || StartsWithNoCase(line, "content-type:");
}

// origin + the path part of target (URL-encoded where needed); the root
// URL when that path is no valid one.
UrlHandle UrlForCookies(const std::string& origin, std::string_view target)
{
    const std::string root = origin + "/";
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, root.c_str(), 0) != CURLUE_OK) {
        return nullptr;
    }
    const std::string path(target.substr(0, target.find_first_of("?#")));
    if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK &&
        curl_url_set(url.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK) {
        return nullptr;
    }
    return url;
}

// The host and path part of url, as libcurl holds them; false when either
// is missing.
bool HostAndPath(CURLU* url, std::string& host, std::string& path)
{
    char* hostPart = nullptr;
    char* pathPart = nullptr;
    const bool ok = curl_url_get(url, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK &&
                    curl_url_get(url, CURLUPART_PATH, &pathPart, 0) == CURLUE_OK;
    if (ok) {
        host = hostPart;
        path = pathPart;
    }
    curl_free(pathPart);
    curl_free(hostPart);
    return ok;
}

}  // namespace

struct Request::Transfer {
    Session::Settings settings;
    std::string origin;
    std::string method;
    std::string target;
    std::string body;
    std::vector<std::string> headerLines;
    std::chrono::steady_clock::time_point started;

    // The connection Connect opened, until libcurl asks for its first socket.
    OwnedSocket handover;
    curl_socket_t handedOver = CURL_SOCKET_BAD;

    UrlHandle url;
    MultiHandle multi;
    EasyHandle easy;
    HeaderList headerList;
    bool attached = false;
    bool sent = false;
    bool done = false;
    CURLcode result = CURLE_OK;

    // Body bytes that arrived and were not read yet; while there are any,
    // further bytes wait in libcurl (the transfer is paused).
    std::string arrived;
    std::size_t arrivedRead = 0;
    bool paused = false;

    std::string cookieHeader;
    std::string rawHeaders;
    bool headersComplete = false;
    int redirects = 0;
    std::string location;
    bool following = false;
    long followCode = 0;
    std::string followUrl;

    // The URL the current hop asks for (cookies are matched against it),
    // and what the replies of the redirects followed so far set: sent on
    // the later hops of this request, not stored.
    UrlHandle hopUrl;
    std::vector<std::string> hopSetCookies;
    std::vector<Cookie> redirectCookies;

    ~Transfer() { Release(); }

    std::size_t Available() const { return arrived.size() - arrivedRead; }

    // Cleanup in reverse order of setup.
    void Release()
    {
        if (attached) {
            curl_multi_remove_handle(multi.get(), easy.get());
            attached = false;
        }
        easy.reset();
        multi.reset();
        hopUrl.reset();
        url.reset();
        headerList.reset();
        handover.Reset();
    }

    bool SetHeaderList(bool withBodyHeaders)
    {
        HeaderList list;
        std::vector<std::string> lines;
        for (const std::string& line : headerLines) {
            if (withBodyHeaders || !IsBodyHeader(line)) {
                lines.push_back(line);
            }
        }
        // Headers libcurl would add on its own, which the exchange does not
        // send unless the block holds them: a bare "Name:" suppresses one.
        lines.insert(lines.end(), {"Accept:", "Expect:", "Content-Type:"});
        for (const std::string& line : lines) {
            curl_slist* grown = curl_slist_append(list.get(), line.c_str());
            if (grown == nullptr) {
                return false;
            }
            static_cast<void>(list.release());
            list.reset(grown);
        }
        headerList = std::move(list);
        return curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headerList.get()) == CURLE_OK;
    }

    CURLU* CurrentUrl() const { return hopUrl ? hopUrl.get() : url.get(); }

    // The stored cookies (and those the redirects so far set) that match the
    // current hop's URL, in the order they were set. libcurl's own cookie
    // engine would reorder them (by name length among others), so the
    // header is ours.
    bool SetCookieHeader()
    {
        std::string host;
        std::string path;
        if (!HostAndPath(CurrentUrl(), host, path)) {
            return false;
        }
        const std::time_t now = std::time(nullptr);
        std::vector<Cookie> cookies = StoredCookies();
        for (const Cookie& cookie : redirectCookies) {
            PutCookie(cookies, cookie, now);
        }
        cookieHeader = CookieHeaderValue(cookies, host, path, now);
        return curl_easy_setopt(easy.get(), CURLOPT_COOKIE, cookieHeader.empty() ? nullptr : cookieHeader.c_str()) ==
               CURLE_OK;
    }

    // Keeps what the reply of a redirect sets, for the hops that follow.
    void LearnRedirectCookies()
    {
        std::string host;
        std::string path;
        if (!HostAndPath(CurrentUrl(), host, path)) {
            return;
        }
        const std::time_t now = std::time(nullptr);
        for (const std::string& line : hopSetCookies) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) {
                continue;
            }
            if (std::optional<Cookie> cookie =
                    ReadCookie(host, std::string_view(line).substr(0, equals),
                               std::string_view(line).substr(equals + 1), now)) {
                PutCookie(redirectCookies, std::move(*cookie), now);
            }
        }
        hopSetCookies.clear();
    }

    bool SetMethod(bool keepBody)
    {
        const bool post = keepBody && (!body.empty() || (method.size() == 4 && StartsWithNoCase(method, "POST")));
        const char* verb = post ? "POST" : "GET";
        const bool custom = !method.empty() && method != verb;
        if (post) {
            return curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
                   curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(body.size())) == CURLE_OK &&
                   curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST, custom ? method.c_str() : nullptr) ==
                       CURLE_OK;
        }
        return curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L) == CURLE_OK &&
               curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST,
                                custom && keepBody ? method.c_str() : nullptr) == CURLE_OK;
    }

    bool SetRemainingTime()
    {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  started);
        const long left = static_cast<long>(std::max<long long>(1, (CurrentTimeouts().total - spent).count()));
        return curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, left) == CURLE_OK;
    }

    void Finish(CURLcode code)
    {
        done = true;
        result = code;
    }

    // The transfer ended: either the reply is complete, or it was a redirect
    // this layer follows on the same handle (keeping the cookies it set and its
    // connection cache).
    void OnTransferDone(CURLcode code)
    {
        char* resolved = nullptr;
        if (following && code == CURLE_OK &&
            curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &resolved) == CURLE_OK && resolved != nullptr) {
            followUrl = resolved;
        }
        if (!following || code != CURLE_OK || !StartsWithNoCase(followUrl, "http://")) {
            Finish(code);
            return;
        }
        curl_multi_remove_handle(multi.get(), easy.get());
        attached = false;
        ++redirects;
        following = false;
        rawHeaders.clear();
        headersComplete = false;
        LearnRedirectCookies();
        UrlHandle next(curl_url());
        if (!next || curl_url_set(next.get(), CURLUPART_URL, followUrl.c_str(), 0) != CURLUE_OK) {
            Finish(CURLE_URL_MALFORMAT);
            return;
        }
        // The handle is pointed at the next URL before the one it used is freed.
        if (curl_easy_setopt(easy.get(), CURLOPT_CURLU, next.get()) != CURLE_OK) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        hopUrl = std::move(next);
        // 307 and 308 repeat the request; the others continue with a GET.
        const bool keepBody = followCode == 307 || followCode == 308;
        if (!SetMethod(keepBody) || !SetHeaderList(keepBody) || !SetCookieHeader() || !SetRemainingTime() ||
            curl_easy_setopt(easy.get(), CURLOPT_REQUEST_TARGET, nullptr) != CURLE_OK ||
            curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
            Finish(CURLE_FAILED_INIT);
            return;
        }
        attached = true;
    }

    void TakeMessages()
    {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
                OnTransferDone(message->data.result);
            }
        }
    }

    // Runs the transfer until body bytes are waiting or it has ended.
    void RunUntilBodyOrEnd()
    {
        while (!done && Available() == 0) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                Finish(CURLE_RECV_ERROR);
                return;
            }
            TakeMessages();
            if (done || Available() > 0) {
                return;
            }
            if (curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
                Finish(CURLE_RECV_ERROR);
                return;
            }
        }
    }

    void OnHeaderLine(std::string_view line)
    {
        while (line.ends_with('\n') || line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with("HTTP/")) {
            location.clear();
            hopSetCookies.clear();
            rawHeaders.clear();
            headersComplete = false;
        } else if (headersComplete) {
            return;  // trailers after a chunked body are not part of the block
        }
        // The block is the status line and the header lines, each ended by
        // CR LF; the empty line that closes the head is not part of it.
        if (line.empty()) {
            headersComplete = true;
            DecideOnRedirect();
            return;
        }
        rawHeaders.append(line).append("\r\n");
        if (StartsWithNoCase(line, "location:")) {
            location = std::string(line.substr(9));
            location.erase(0, location.find_first_not_of(" \t"));
        } else if (StartsWithNoCase(line, "set-cookie:")) {
            std::string cookieLine(line.substr(11));
            cookieLine.erase(0, cookieLine.find_first_not_of(" \t"));
            hopSetCookies.push_back(std::move(cookieLine));
        }
    }

    // At the end of a reply's head: is it a redirect this layer follows?
    // (libcurl resolves the target URL only once the transfer is done.)
    void DecideOnRedirect()
    {
        long code = 0;
        if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            return;
        }
        const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        const std::string_view locationText = location;
        const bool plainHttp = StartsWithNoCase(locationText, "http://") || locationText.starts_with('/') ||
                               locationText.find(':') == std::string_view::npos;
        if (redirect && !locationText.empty() && plainHttp && redirects < kMaxRedirects) {
            following = true;
            followCode = code;
        }
    }

    std::size_t OnBody(const char* data, std::size_t size)
    {
        if (following) {
            return size;  // the body of a redirect is not the reply
        }
        if (Available() > 0) {
            paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        arrived.assign(data, size);
        arrivedRead = 0;
        return size;
    }

    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self)
    {
        static_cast<Transfer*>(self)->OnHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->OnBody(data, size * count);
    }

    // The first connection libcurl opens is the one Connect already made.
    static curl_socket_t OpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address)
    {
        auto* transfer = static_cast<Transfer*>(self);
        if (purpose == CURLSOCKTYPE_IPCXN && transfer->handover.IsOpen()) {
            transfer->handedOver = transfer->handover.Release();
            return transfer->handedOver;
        }
        return ::socket(address->family, address->socktype, address->protocol);
    }

    static int SocketOptions(void* self, curl_socket_t socket, curlsocktype)
    {
        return socket == static_cast<Transfer*>(self)->handedOver ? CURL_SOCKOPT_ALREADY_CONNECTED
                                                                   : CURL_SOCKOPT_OK;
    }
};

Request::Request(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
Request::Request(Request&&) noexcept = default;
Request& Request::operator=(Request&&) noexcept = default;
Request::~Request() = default;

void Request::Close()
{
    transfer_.reset();
}

std::optional<Request> Request::Open(Connection& connection, std::string_view method, std::string_view path)
{
    if (!connection.state_) {
        return std::nullopt;
    }
    Connection::State& state = *connection.state_;
    auto transfer = std::make_unique<Transfer>();
    transfer->settings = state.settings;
    transfer->origin = state.origin;
    transfer->method = std::string(method);
    // A proxy is asked for the absolute URL, an origin server for the path.
    const std::string safePath = WireSafeRequestTarget(path);
    transfer->target = state.settings.proxy.empty() ? safePath : state.origin + safePath;
    transfer->multi.reset(curl_multi_init());
    transfer->easy.reset(curl_easy_init());
    CURL* easy = transfer->easy.get();
    // The target goes on the wire as is (libcurl would re-encode bytes of
    // 0x80 and above if it took it from the URL); the URL still names the
    // path, since stored cookies are matched against it.
    transfer->url = UrlForCookies(state.origin, safePath);
    if (!transfer->multi || !easy || !transfer->url || !SetSessionOptions(easy, state.settings) ||
        curl_easy_setopt(easy, CURLOPT_CURLU, transfer->url.get()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, transfer->target.c_str()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::HeaderCallback) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::WriteCallback) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Transfer::OpenSocket) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Transfer::SocketOptions) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, transfer.get()) != CURLE_OK) {
        return std::nullopt;
    }
    transfer->handover = std::move(state.socket);
    return Request(std::move(transfer));
}

bool Request::Send(std::string_view headerBlock, std::string_view body)
{
    if (!transfer_ || transfer_->sent) {
        return false;
    }
    Transfer& transfer = *transfer_;
    transfer.sent = true;
    transfer.body = std::string(body);
    transfer.headerLines = HeaderLines(headerBlock);
    transfer.started = std::chrono::steady_clock::now();
    CURL* easy = transfer.easy.get();

    // Cookies reach the store only through SetCookie; what the replies of
    // this request set is not taken in here.
    if (!transfer.SetMethod(true) || !transfer.SetHeaderList(true) || !transfer.SetCookieHeader() ||
        curl_multi_add_handle(transfer.multi.get(), easy) != CURLM_OK) {
        transfer.Finish(CURLE_FAILED_INIT);
        return false;
    }
    transfer.attached = true;
    transfer.RunUntilBodyOrEnd();
    return !transfer.done || transfer.result == CURLE_OK;
}

std::size_t Request::Read(char* buffer, std::size_t size)
{
    if (!transfer_ || !transfer_->sent || size == 0) {
        return 0;
    }
    Transfer& transfer = *transfer_;
    if (transfer.Available() == 0 && transfer.paused && !transfer.done) {
        transfer.paused = false;
        // May hand over the held-back bytes at once, through OnBody.
        if (curl_easy_pause(transfer.easy.get(), CURLPAUSE_CONT) != CURLE_OK) {
            transfer.Finish(CURLE_RECV_ERROR);
        }
    }
    transfer.RunUntilBodyOrEnd();
    const std::size_t count = std::min(size, transfer.Available());
    std::copy_n(transfer.arrived.data() + transfer.arrivedRead, count, buffer);
    transfer.arrivedRead += count;
    return count;
}

std::optional<std::string> Request::RawHeaders(std::size_t capacity) const
{
    if (!transfer_ || !transfer_->headersComplete || transfer_->rawHeaders.size() + 1 > capacity) {
        return std::nullopt;
    }
    return transfer_->rawHeaders;
}

}  // namespace tamlo::http
