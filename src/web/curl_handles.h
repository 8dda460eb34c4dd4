#pragma once

// Owners for the libcurl objects the client layer uses, so each is released
// exactly once on every path.
//
// libcurl is linked when the program is built, so there is no library or
// function to look up at run time and no "client library missing" failure.

#include <curl/curl.h>

#include <memory>

namespace tamlo::http {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// curl_global_init, once per process; false when it failed.
bool CurlReady();

// A socket descriptor that is closed when its owner goes.
class OwnedSocket {
public:
    OwnedSocket() = default;
    explicit OwnedSocket(curl_socket_t socket) : socket_(socket) {}
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;
    OwnedSocket(OwnedSocket&& other) noexcept : socket_(other.Release()) {}
    OwnedSocket& operator=(OwnedSocket&& other) noexcept;
    ~OwnedSocket() { Reset(); }

    bool IsOpen() const { return socket_ != CURL_SOCKET_BAD; }
    curl_socket_t Get() const { return socket_; }
    curl_socket_t Release();
    void Reset();

private:
    curl_socket_t socket_ = CURL_SOCKET_BAD;
};

}  // namespace tamlo::http
