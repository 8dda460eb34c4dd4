/*
 * Opens the sessions and connections the client runs on. Session::Open only records the user agent
 * and proxy address. Connection::Connect copies those settings, builds the origin URL through
 * CURLU, refuses .invalid names, and then runs a connect-only libcurl transfer whose socket it
 * keeps in the connection's State. SetCookie parses a URL only to hand its host to the cookie
 * store.
 */
#include <algorithm>
#include <string>

#include "web/cookie_jar.h"
#include "web/curl_handles.h"
#include "web/http_client.h"
#include "web/http_connection_state.h"
#include "web/http_timeouts.h"

namespace tamlo::http {

namespace {

// Only the text's bytes are folded to lower case, so `tail` must already be lower case:
// "Foo.INVALID" ends with ".invalid", but nothing ends with ".INVALID".
bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size()) {
        return false;
    }
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

// Names under .invalid never exist (RFC 6761): refuse them here instead of
// asking a name server.
bool IsReservedInvalidName(std::string_view host)
{
    // Trailing dots go first, so "x.invalid." and "x.invalid.." are refused as well.
    while (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    return host == "invalid" || EndsWithNoCase(host, ".invalid");
}

// Only the space character is trimmed, and a text of spaces alone gives an empty view.
std::string_view TrimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Copies the part out, and CurlString frees libcurl's string; a failed call or a null value gives
// nothing.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    const CurlString owned(value);
    return std::string(owned.get());
}

// The host name Connect has to resolve: the origin's, or the proxy's.
std::optional<std::string> NameToResolve(const Session::Settings& settings, const std::string& host)
{
    if (settings.proxy.empty()) {
        return host;
    }
    const UrlHandle proxy(curl_url());
    const std::string proxyUrl = "http://" + settings.proxy;
    if (!proxy || curl_url_set(proxy.get(), CURLUPART_URL, proxyUrl.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    return UrlPart(proxy.get(), CURLUPART_HOST);
}

struct KeptSocket {
    curl_socket_t socket = CURL_SOCKET_BAD;
};

// libcurl closes its sockets through this; the one Connect keeps stays open.
int CloseUnlessKept(void* clientp, curl_socket_t socket)
{
    // Returning 0 reports success to libcurl either way; any other socket goes to an OwnedSocket
    // that is destroyed on return.
    if (static_cast<KeptSocket*>(clientp)->socket == socket) {
        return 0;
    }
    OwnedSocket closing(socket);
    return 0;
}

}  // namespace

// The chain stops at the first option libcurl refuses. PROXYPORT 80 applies only when the proxy
// address names no port. LOW_SPEED_LIMIT 1 with LOW_SPEED_TIME ends a transfer that moves less
// than one byte a second for the stall time.
bool SetSessionOptions(CURL* easy, const Session::Settings& settings)
{
    const Timeouts timeouts = CurrentTimeouts();
    // Direct access sets an empty proxy, so proxy settings in the
    // environment never apply; a proxy gets no bypass list either.
    const std::string proxy = settings.proxy.empty() ? std::string() : "http://" + settings.proxy;
    return curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str()) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_PROXYPORT, 80L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count())) ==
               CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stall.count())) == CURLE_OK &&
           curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count())) == CURLE_OK;
}

Session::Session(Settings settings) : settings_(std::make_unique<Settings>(std::move(settings))) {}

std::optional<Session> Session::Open(std::string_view userAgent, std::string_view proxyList)
{
    if (!CurlReady()) {
        return std::nullopt;
    }
    std::string_view proxy = proxyList;
    // The prefix is removed once and only in this exact case: "http= host:8080 " becomes
    // "host:8080".
    if (proxy.starts_with("http=")) {
        proxy.remove_prefix(5);
    }
    // Blanks around the address separate list entries; inner ones stay.
    return Session(Settings{std::string(userAgent), std::string(TrimSpaces(proxy))});
}

Connection::Connection(std::unique_ptr<State> state) : state_(std::move(state)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

void Connection::Close()
{
    state_.reset();
}

std::optional<Connection> Connection::Connect(const Session& session, std::string_view host, int port)
{
    if (!session.settings_) {
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    // The settings are copied, so the connection keeps working after the session is closed.
    state->settings = *session.settings_;

    // The URL is built part by part: a host text that is no host name is
    // refused by CURLU instead of turning into some other URL.
    const UrlHandle url(curl_url());
    const std::string hostName(host);
    const std::string portText = std::to_string(port == 0 ? 80 : port);
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, hostName.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK) {
        return std::nullopt;
    }
    const std::optional<std::string> rootUrl = UrlPart(url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    const std::optional<std::string> name = NameToResolve(state->settings, hostName);
    // With a proxy, the reserved-name check runs on the proxy's host, since that is the name
    // looked up.
    if (!rootUrl || !name || IsReservedInvalidName(*name)) {
        return std::nullopt;
    }
    state->origin = rootUrl->substr(0, rootUrl->size() - 1);  // drop the "/"

    // `kept` is declared before `easy`, so it outlives the handle whose cleanup passes its address
    // to CloseUnlessKept. It stays CURL_SOCKET_BAD on every failure path, so every socket is
    // closed then.
    KeptSocket kept;
    const EasyHandle easy(curl_easy_init());
    // CONNECT_ONLY stops once the connection is made, and the total timeout is lowered to the
    // connect timeout for this transfer.
    if (!easy || !SetSessionOptions(easy.get(), state->settings) ||
        curl_easy_setopt(easy.get(), CURLOPT_URL, rootUrl->c_str()) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_CONNECT_ONLY, 1L) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS,
                         static_cast<long>(CurrentTimeouts().connect.count())) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_CLOSESOCKETFUNCTION, &CloseUnlessKept) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_CLOSESOCKETDATA, &kept) != CURLE_OK ||
        curl_easy_perform(easy.get()) != CURLE_OK) {
        return std::nullopt;
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(easy.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD) {
        return std::nullopt;
    }
    // Marking the socket before `easy` is cleaned up at return keeps it open; from here the State
    // owns it.
    kept.socket = socket;
    state->socket = OwnedSocket(socket);
    return Connection(std::move(state));
}

bool SetCookie(std::string_view url, std::string_view name, std::string_view data)
{
    // Only the host is used; a URL that CURLU cannot parse, or one without a host, stores nothing.
    const UrlHandle parsed(curl_url());
    const std::string urlText(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, urlText.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    const std::optional<std::string> host = UrlPart(parsed.get(), CURLUPART_HOST);
    return host && StoreCookie(*host, name, data);
}

}  // namespace tamlo::http
