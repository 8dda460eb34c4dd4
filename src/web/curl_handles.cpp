#include "web/curl_handles.h"

#include <unistd.h>

namespace tamlo::http {

bool CurlReady()
{
    // Never cleaned up: the process ends with it still in use.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

OwnedSocket& OwnedSocket::operator=(OwnedSocket&& other) noexcept
{
    if (this != &other) {
        Reset();
        socket_ = other.Release();
    }
    return *this;
}

curl_socket_t OwnedSocket::Release()
{
    const curl_socket_t socket = socket_;
    socket_ = CURL_SOCKET_BAD;
    return socket;
}

void OwnedSocket::Reset()
{
    if (IsOpen()) {
        ::close(Release());
    }
}

}  // namespace tamlo::http
