#pragma once

// libqrencode, loaded when the first QR code is asked for, so a start that
// shows none never pays for it. Where it is linked in (TAMLO_LINK_AT_BUILD,
// the Windows build) the same table holds the linked functions.

#include <qrencode.h>

namespace tamlo {

// Member names are libqrencode's without the "QRcode_" prefix.
struct QrencodeFunctions {
    decltype(&::QRcode_encodeData) encodeData;
    decltype(&::QRcode_free) free;
};

// Bound at the first call; nullptr when the library or one of the functions
// cannot be found.
const QrencodeFunctions* Qrencode();

}  // namespace tamlo
