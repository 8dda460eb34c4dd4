#pragma once

// The TLS settings that differ between the systems' TLS back ends: libcurl
// with OpenSSL and the system's CA bundle on Linux, with Schannel and the
// Windows certificate store on Windows. Internal to the web library.

#include <curl/curl.h>

namespace tamlo::http {

// False when libcurl refused a setting.
bool ApplySystemTlsSettings(CURL* easy);

}  // namespace tamlo::http
