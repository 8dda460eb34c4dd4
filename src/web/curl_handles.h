#pragma once

// Owners for the libcurl objects the exchange uses, so each is released
// exactly once on every path. Each is move-only; a move empties the source.
// Every call goes through the table of bound functions (curl_binding.h).

#include "web/curl_binding.h"

#include <memory>

namespace tamlo::http {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl.easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl.multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl.url_cleanup(url); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl.slist_free_all(list); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curl.free(text); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// An easy handle added to a multi handle; removed again when this goes, so
// the easy handle is never cleaned up while attached.
class MultiAttachment {
public:
    MultiAttachment() = default;
    MultiAttachment(const MultiAttachment&) = delete;
    MultiAttachment& operator=(const MultiAttachment&) = delete;
    MultiAttachment(MultiAttachment&& other) noexcept : multi_(other.multi_), easy_(other.easy_)
    {
        other.multi_ = nullptr;
        other.easy_ = nullptr;
    }
    MultiAttachment& operator=(MultiAttachment&& other) noexcept;
    ~MultiAttachment() { Detach(); }

    // False when libcurl refused; nothing is attached then.
    bool Attach(CURLM* multi, CURL* easy);
    void Detach();

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
};

// curl_global_init, once per process; false when it failed.
bool CurlReady();

// One part of a parsed URL, or nothing.
CurlString UrlPart(CURLU* url, CURLUPart part, unsigned int flags = 0);

}  // namespace tamlo::http
