#include "web/system_tls.h"

#include "web/curl_binding.h"

namespace tamlo::http {

// Schannel checks every certificate for revocation and by default fails when
// the revocation server cannot be reached (or a certificate names none, as
// a test CA's do). Best effort, as the system's own HTTP client does: a
// revoked certificate still fails.
bool ApplySystemTlsSettings(CURL* easy)
{
    return curl.easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT)) == CURLE_OK;
}

}  // namespace tamlo::http
