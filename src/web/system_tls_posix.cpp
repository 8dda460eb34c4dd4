#include "web/system_tls.h"

namespace tamlo::http {

// OpenSSL's defaults: the system's CA bundle, no revocation check.
bool ApplySystemTlsSettings(CURL*) { return true; }

}  // namespace tamlo::http
