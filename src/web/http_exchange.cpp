#include "web/http_exchange.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>

#include "text/ascii.h"
#include "web/body_capacity.h"
#include "web/curl_handles.h"
#include "web/pending_events.h"
#include "web/redirect_policy.h"
#include "web/reply_head.h"
#include "web/system_tls.h"
#include "web/wire_safe_text.h"

namespace tamlo::http {

namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait; the window's events are handled between waits,
// so well within 50 ms of each other.
constexpr int WaitSliceMilliseconds = 10;
// libcurl's own clocks count wall time, nested commands included; ours end
// every wait long before this one would.
constexpr long LibcurlConnectTimeoutMilliseconds = 24L * 60 * 60 * 1000;

// Names under .invalid never exist (RFC 6761): refuse them here instead of
// asking a name server.
bool IsReservedInvalidName(std::string_view host)
{
    while (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    return EqualsNoCase(host, "invalid") || (host.size() > 8 && EqualsNoCase(host.substr(host.size() - 8), ".invalid"));
}

// No host name is longer than 253 bytes (RFC 1035, a final dot aside).
// libcurl would ask a name server for a long one, and from 64 KiB on it
// calls the URL malformed, which is no "cannot be reached" to it at all.
bool IsOverlongName(std::string_view host)
{
    constexpr std::size_t LongestHostName = 253;
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    return host.size() > LongestHostName;
}

// Where the host cannot be reached, as libcurl reports it.
bool IsUnreachable(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT ||
           code == CURLE_OPERATION_TIMEDOUT;
}

std::string PartText(const CurlString& part) { return part ? std::string(part.get()) : std::string(); }

// One hop's URL and what cookie matching needs of it.
struct Hop {
    UrlHandle url;
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;

    bool Read()
    {
        const CurlString schemePart = UrlPart(url.get(), CURLUPART_SCHEME);
        const CurlString hostPart = UrlPart(url.get(), CURLUPART_HOST);
        const CurlString portPart = UrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
        const CurlString pathPart = UrlPart(url.get(), CURLUPART_PATH);
        if (!schemePart || !hostPart || !portPart || !pathPart) {
            return false;
        }
        scheme = PartText(schemePart);
        scheme = LowerAscii(scheme);
        host = PartText(hostPart);
        port = PartText(portPart);
        path = PartText(pathPart);
        return true;
    }

    Origin AsOrigin() const { return Origin{scheme, host, port}; }
};

class Transfer {
public:
    explicit Transfer(const ExchangeRequest& request) : request_(request) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    ExchangeReply Run()
    {
        if (!CurlReady() || !SetUp()) {
            return Ended(ExchangeEnd::HostUnreachable);
        }
        for (;;) {
            const std::optional<ExchangeEnd> end = RunHop();
            if (end) {
                return Ended(*end);
            }
            if (!FollowRedirect()) {
                return Ended(ExchangeEnd::Failed);
            }
        }
    }

private:
    // The first hop: http, or https when asked, to the host and port as
    // given, the target on the wire as given.
    bool SetUp()
    {
        const int defaultPort = request_.secure ? 443 : 80;
        const std::string portText = std::to_string(request_.port == 0 ? defaultPort : request_.port);
        hop_.url.reset(curl.url());
        if (request_.host.empty() || IsOverlongName(request_.host) || !hop_.url ||
            curl.url_set(hop_.url.get(), CURLUPART_SCHEME, request_.secure ? "https" : "http", 0) != CURLUE_OK ||
            curl.url_set(hop_.url.get(), CURLUPART_HOST, request_.host.c_str(), 0) != CURLUE_OK ||
            curl.url_set(hop_.url.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK ||
            curl.url_set(hop_.url.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK) {
            return false;
        }
        std::string origin = PartText(UrlPart(hop_.url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT));
        if (origin.empty()) {
            return false;
        }
        origin.pop_back();  // the "/"
        const std::string safeTarget = WireSafeRequestTarget(request_.target);
        // Stored cookies are matched against the path the URL names; the
        // target itself goes out byte for byte (libcurl would re-encode
        // bytes of 0x80 and above if it took it from the URL).
        const std::string path = safeTarget.substr(0, safeTarget.find_first_of("?#"));
        if (curl.url_set(hop_.url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK &&
            curl.url_set(hop_.url.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK) {
            return false;
        }
        // A proxy is asked for the absolute URL, an origin server for the path.
        firstTarget_ = request_.proxy.empty() ? safeTarget : origin + safeTarget;
        firstUrl_ = origin + safeTarget;
        if (!hop_.Read() || !SetUpProxy() || IsReservedInvalidName(nameToResolve_)) {
            return false;
        }
        policy_.emplace(request_.headerLines, request_.cookies, hop_.AsOrigin());

        multi_.reset(curl.multi_init());
        easy_.reset(curl.easy_init());
        return multi_ && easy_ && SetSharedOptions() && SetConnectTo() &&
               curl.easy_setopt(easy_.get(), CURLOPT_CURLU, hop_.url.get()) == CURLE_OK &&
               curl.easy_setopt(easy_.get(), CURLOPT_REQUEST_TARGET, firstTarget_.c_str()) == CURLE_OK && SetMethod() &&
               SetHeaderLines() && SetCookieHeader();
    }

    bool SetUpProxy()
    {
        if (request_.proxy.empty()) {
            nameToResolve_ = hop_.host;
            return true;
        }
        proxyUrl_ = "http://" + request_.proxy;
        const UrlHandle proxy(curl.url());
        if (!proxy || curl.url_set(proxy.get(), CURLUPART_URL, proxyUrl_.c_str(), 0) != CURLUE_OK) {
            return false;
        }
        nameToResolve_ = PartText(UrlPart(proxy.get(), CURLUPART_HOST));
        return !nameToResolve_.empty();
    }

    bool SetSharedOptions()
    {
        CURL* easy = easy_.get();
        const ExchangeSettings& settings = request_.settings;
        // An empty proxy for direct access, so proxy settings in the
        // environment never apply; a proxy gets no bypass list either.
        // A new connection for every hop: a server that closed one without
        // saying so cannot break the next hop.
        return curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_USERAGENT, request_.userAgent.c_str()) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PROXY, proxyUrl_.c_str()) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PROXYPORT, 80L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, LibcurlConnectTimeoutMilliseconds) == CURLE_OK &&
               (settings.caFile.empty() ||
                curl.easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str()) == CURLE_OK) &&
               ApplySystemTlsSettings(easy) &&
               curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::HeaderCallback) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::WriteCallback) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::ConnectedCallback) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_PREREQDATA, this) == CURLE_OK;
    }

    bool SetConnectTo()
    {
        for (const std::string& entry : request_.settings.connectTo) {
            curl_slist* grown = curl.slist_append(connectTo_.get(), entry.c_str());
            if (grown == nullptr) {
                return false;
            }
            static_cast<void>(connectTo_.release());
            connectTo_.reset(grown);
        }
        return connectTo_ == nullptr || curl.easy_setopt(easy_.get(), CURLOPT_CONNECT_TO, connectTo_.get()) == CURLE_OK;
    }

    bool SendsBody() const
    {
        return EqualsNoCase(request_.method, "POST") || EqualsNoCase(request_.method, "PUT") ||
               EqualsNoCase(request_.method, "PATCH") || EqualsNoCase(request_.method, "DELETE");
    }

    bool SetMethod()
    {
        CURL* easy = easy_.get();
        const std::string& method = request_.method;
        const bool keepBody = policy_->RepeatsRequest();
        if (keepBody && SendsBody()) {
            return curl.easy_setopt(easy, CURLOPT_POSTFIELDS, request_.body.data()) == CURLE_OK &&
                   curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size())) ==
                       CURLE_OK &&
                   curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method != "POST" ? method.c_str() : nullptr) ==
                       CURLE_OK;
        }
        const bool custom = keepBody && !method.empty() && method != "GET";
        return curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
               curl.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, custom ? method.c_str() : nullptr) == CURLE_OK;
    }

    bool SetHeaderLines()
    {
        std::vector<std::string> lines = policy_->HeaderLines();
        // Headers libcurl would add on its own, which go out only when the
        // caller's lines hold them: a bare "Name:" suppresses one.
        lines.insert(lines.end(), {"Accept:", "Expect:", "Content-Type:"});
        HeaderList list;
        for (const std::string& line : lines) {
            curl_slist* grown = curl.slist_append(list.get(), line.c_str());
            if (grown == nullptr) {
                return false;
            }
            static_cast<void>(list.release());
            list.reset(grown);
        }
        if (curl.easy_setopt(easy_.get(), CURLOPT_HTTPHEADER, list.get()) != CURLE_OK) {
            return false;
        }
        headerList_ = std::move(list);  // the previous list is freed only now
        return true;
    }

    // The cookies that go to this hop, as the redirect policy has them.
    bool SetCookieHeader()
    {
        std::string value = policy_->CookieHeader(hop_.host, hop_.path, hop_.scheme == "https", std::time(nullptr));
        if (curl.easy_setopt(easy_.get(), CURLOPT_COOKIE, value.empty() ? nullptr : value.c_str()) != CURLE_OK) {
            return false;
        }
        cookieHeader_ = std::move(value);
        return true;
    }

    // Runs one hop to its end. Nothing when it is a redirect to follow.
    std::optional<ExchangeEnd> RunHop()
    {
        MultiAttachment attachment;
        if (!attachment.Attach(multi_.get(), easy_.get())) {
            return policy_->Hops() == 0 ? ExchangeEnd::HostUnreachable : ExchangeEnd::Failed;
        }
        connected_ = false;
        following_ = false;
        const Clock::duration hopStart = ownTime_;
        lastProgress_ = ownTime_;
        for (;;) {
            const Clock::time_point performStart = Clock::now();
            int running = 0;
            const bool performed = curl.multi_perform(multi_.get(), &running) == CURLM_OK;
            ownTime_ += Clock::now() - performStart;
            if (!performed) {
                return ExchangeEnd::Failed;
            }
            if (bytesArrived_) {
                bytesArrived_ = false;
                lastProgress_ = ownTime_;
            }
            if (const std::optional<CURLcode> result = TakeResult()) {
                return Outcome(*result);
            }
            const Timeouts& timeouts = request_.settings.timeouts;
            if (!connected_ && (ownTime_ - hopStart > timeouts.connect || ownTime_ > timeouts.total)) {
                return policy_->Hops() == 0 ? ExchangeEnd::HostUnreachable : ExchangeEnd::Failed;
            }
            if ((connected_ && ownTime_ - lastProgress_ > timeouts.stall) || ownTime_ > timeouts.total) {
                return ExchangeEnd::Failed;
            }
            // The nested command the pump may run is not this exchange's time.
            ProcessPendingEvents();
            if (ExchangeEndingCount() != endingCountAtStart_) {
                return ExchangeEnd::Failed;
            }
            const Clock::time_point waitStart = Clock::now();
            const bool waited = curl.multi_poll(multi_.get(), nullptr, 0, WaitSliceMilliseconds, nullptr) == CURLM_OK;
            ownTime_ += Clock::now() - waitStart;
            if (!waited) {
                return ExchangeEnd::Failed;
            }
        }
    }

    std::optional<CURLcode> TakeResult()
    {
        int queued = 0;
        std::optional<CURLcode> result;
        while (CURLMsg* message = curl.multi_info_read(multi_.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_.get()) {
                result = message->data.result;
            }
        }
        return result;
    }

    std::optional<ExchangeEnd> Outcome(CURLcode result)
    {
        if (result != CURLE_OK) {
            const bool unreachable = policy_->Hops() == 0 && !connected_ && IsUnreachable(result);
            return unreachable ? ExchangeEnd::HostUnreachable : ExchangeEnd::Failed;
        }
        char* next = nullptr;
        if (following_ && curl.easy_getinfo(easy_.get(), CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next != nullptr &&
            RedirectPolicy::IsFollowableUrl(next)) {
            nextUrl_ = next;
            return std::nullopt;
        }
        return ExchangeEnd::Completed;
    }

    bool FollowRedirect()
    {
        Hop next;
        next.url.reset(curl.url());
        if (!next.url || curl.url_set(next.url.get(), CURLUPART_URL, nextUrl_.c_str(), 0) != CURLUE_OK ||
            !next.Read()) {
            return false;
        }
        policy_->Followed(followCode_, hop_.host, hopSetCookies_, next.AsOrigin(), std::time(nullptr));
        hopSetCookies_.clear();
        // The handle is pointed at the next URL before the one it used is freed.
        if (curl.easy_setopt(easy_.get(), CURLOPT_CURLU, next.url.get()) != CURLE_OK) {
            return false;
        }
        hop_ = std::move(next);
        std::string().swap(body_);  // the next body grows from nothing
        return curl.easy_setopt(easy_.get(), CURLOPT_REQUEST_TARGET, nullptr) == CURLE_OK && SetMethod() &&
               SetHeaderLines() && SetCookieHeader();
    }

    ExchangeReply Ended(ExchangeEnd end)
    {
        ExchangeReply reply;
        reply.end = end;
        reply.cookies = std::move(setCookies_);
        if (end == ExchangeEnd::Completed) {
            reply.rawHeaders = std::move(rawHeaders_);
            reply.body = std::move(body_);
            // The first hop's query is not in its URL handle (the target goes out as given).
            reply.finalUrl = policy_->Hops() == 0
                                 ? firstUrl_
                                 : PartText(UrlPart(hop_.url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT));
        }
        return reply;
    }

    // false ends the transfer (libcurl reports a write error).
    bool OnHeaderLine(std::string_view raw)
    {
        bytesArrived_ = true;
        const HeadLine line = ReadHeadLine(raw);
        if (line.kind == HeadLine::Kind::Status) {
            rawHeaders_.clear();
            location_.clear();
            hopSetCookies_.clear();
            headComplete_ = false;
        } else if (headComplete_) {
            return true;  // trailers after a chunked body are not part of the block
        }
        if (line.kind == HeadLine::Kind::End) {
            headComplete_ = true;
            return OnHeadComplete();
        }
        rawHeaders_.append(line.text).append("\r\n");
        if (IsHeaderNamed(line, "location")) {
            location_ = std::string(line.value);
        } else if (IsHeaderNamed(line, "set-cookie")) {
            hopSetCookies_.emplace_back(line.value);
            setCookies_.push_back(SetCookieLine{hop_.host, std::string(line.value)});
        }
        return true;
    }

    // At the end of a reply's head: is it a redirect to follow, and does the
    // announced body fit?
    bool OnHeadComplete()
    {
        long code = 0;
        if (curl.easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) {
            return false;
        }
        if (code >= 100 && code < 200) {
            return true;  // an interim reply; the real one follows
        }
        following_ = policy_->Follows(code, !location_.empty());
        followCode_ = code;
        curl_off_t length = -1;
        if (curl.easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
            if (static_cast<std::size_t>(length) > request_.settings.bodyLimit) {
                return false;
            }
            // Gathered in one piece of the announced size: no regrowing.
            body_.reserve(static_cast<std::size_t>(length));
        }
        return true;
    }

    bool OnBody(const char* data, std::size_t size)
    {
        bytesArrived_ = true;
        const std::size_t limit = request_.settings.bodyLimit;
        if (size > limit - body_.size()) {
            return false;
        }
        if (body_.size() + size > body_.capacity()) {
            body_.reserve(NextBodyCapacity(body_.capacity(), body_.size() + size, limit));
        }
        body_.append(data, size);
        return true;
    }

    // libcurl's callbacks are C frames' callees: no exception may leave them.
    // One that a handler throws (a failed allocation) ends the transfer as a
    // write error instead, and the exchange fails as any cut reply does.
    static std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* self) noexcept
    {
        try {
            const bool keep = static_cast<Transfer*>(self)->OnHeaderLine(std::string_view(data, size * count));
            return keep ? size * count : 0;
        } catch (...) {
            return 0;
        }
    }

    static std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* self) noexcept
    {
        try {
            return static_cast<Transfer*>(self)->OnBody(data, size * count) ? size * count : 0;
        } catch (...) {
            return 0;
        }
    }

    static int ConnectedCallback(void* self, char*, char*, int, int) noexcept
    {
        auto* transfer = static_cast<Transfer*>(self);
        transfer->connected_ = true;
        transfer->bytesArrived_ = true;  // the stall clock starts here
        return CURL_PREREQFUNC_OK;
    }

    const ExchangeRequest& request_;
    const std::uint64_t endingCountAtStart_ = ExchangeEndingCount();

    Hop hop_;
    std::optional<RedirectPolicy> policy_;  // from the first hop on
    std::string firstTarget_;
    std::string firstUrl_;
    std::string proxyUrl_;
    std::string nameToResolve_;

    // Declared before the handles that use them, so they outlive them.
    MultiHandle multi_;
    HeaderList connectTo_;
    HeaderList headerList_;
    std::string cookieHeader_;
    EasyHandle easy_;

    // This exchange's own time: waiting and transferring, never the pump.
    Clock::duration ownTime_{};
    Clock::duration lastProgress_{};
    bool bytesArrived_ = false;
    bool connected_ = false;

    std::string rawHeaders_;
    std::string body_;
    bool headComplete_ = false;
    std::string location_;
    bool following_ = false;
    long followCode_ = 0;
    std::string nextUrl_;
    std::vector<std::string> hopSetCookies_;
    std::vector<SetCookieLine> setCookies_;
};

}  // namespace

ExchangeReply Exchange(const ExchangeRequest& request)
{
    Transfer transfer(request);
    return transfer.Run();
}

}  // namespace tamlo::http
