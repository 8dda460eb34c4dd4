#include "web/curl_handles.h"

#include <utility>

namespace tamlo::http {

bool CurlReady()
{
    // Never cleaned up: the process ends with it still in use.
    static const bool ready = curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

MultiAttachment& MultiAttachment::operator=(MultiAttachment&& other) noexcept
{
    if (this != &other) {
        Detach();
        multi_ = std::exchange(other.multi_, nullptr);
        easy_ = std::exchange(other.easy_, nullptr);
    }
    return *this;
}

bool MultiAttachment::Attach(CURLM* multi, CURL* easy)
{
    Detach();
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
        return false;
    }
    multi_ = multi;
    easy_ = easy;
    return true;
}

void MultiAttachment::Detach()
{
    if (multi_ != nullptr) {
        // Nothing to do about a refusal here: the handles are going anyway.
        static_cast<void>(curl.multi_remove_handle(multi_, easy_));
        multi_ = nullptr;
        easy_ = nullptr;
    }
}

CurlString UrlPart(CURLU* url, CURLUPart part, unsigned int flags)
{
    char* value = nullptr;
    if (curl.url_get(url, part, &value, flags) != CURLUE_OK) {
        curl.free(value);
        return nullptr;
    }
    return CurlString(value);
}

}  // namespace tamlo::http
