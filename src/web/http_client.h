#pragma once

// The small HTTP client the exchange runs on, with libcurl underneath. Each
// class owns one client handle: open (Session), connect (Connection), open
// request (Request, which also sends, reads and reports the raw headers).
// A failed open gives std::nullopt ("none"). Handles are move-only; a move
// empties the source, and Close() (or the destructor) releases a handle. They
// can be closed in any order: a request keeps what it needs on its own.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamlo::http {

class Session {
public:
    // proxyList: empty for direct access, or "http=" followed by the proxy
    // ("host:port") that carries every HTTP request of this session.
    static std::optional<Session> Open(std::string_view userAgent, std::string_view proxyList);

    Session(Session&&) noexcept = default;
    Session& operator=(Session&&) noexcept = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() = default;

    void Close() { settings_.reset(); }

    struct Settings {
        std::string userAgent;
        std::string proxy;  // empty: direct
    };

private:
    explicit Session(Settings settings);
    friend class Connection;
    std::unique_ptr<Settings> settings_;
};

class Connection {
public:
    // Resolves the host (the proxy's, with a proxy) and opens the TCP
    // connection at once, so an unknown name or a refused port fails here.
    // Port 0 means 80. Host is taken as a host name only.
    static std::optional<Connection> Connect(const Session& session, std::string_view host, int port);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    void Close();

    struct State;

private:
    explicit Connection(std::unique_ptr<State> state);
    friend class Request;
    std::unique_ptr<State> state_;
};

class Request {
public:
    // The method goes into the request line as written; the path byte for
    // byte except control bytes and spaces, which go out as %XX. HTTP/1.1,
    // never answered from a cache (the layer keeps none).
    static std::optional<Request> Open(Connection& connection, std::string_view method,
                                       std::string_view path);

    Request(Request&&) noexcept;
    Request& operator=(Request&&) noexcept;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    ~Request();

    // Sends the header lines (CR LF each) after the client's own, the stored
    // cookies that match, and the body; follows redirects; returns once the
    // reply has started (or failed). False when it failed.
    bool Send(std::string_view headerBlock, std::string_view body);
    // Up to `size` bytes of the body as they arrive; 0 at its end or on failure.
    std::size_t Read(char* buffer, std::size_t size);
    // Status line and header lines of the final response, CR LF each, the
    // closing empty line included, when the block and a terminating zero
    // fit into `capacity` bytes.
    std::optional<std::string> RawHeaders(std::size_t capacity) const;

    void Close();

    struct Transfer;

private:
    explicit Request(std::unique_ptr<Transfer> transfer);
    std::unique_ptr<Transfer> transfer_;
};

// Stores a cookie for the host of `url` in the process's cookie store; name
// empty for none; data is the value followed by any attributes. False when
// the store refuses it.
bool SetCookie(std::string_view url, std::string_view name, std::string_view data);

}  // namespace tamlo::http
