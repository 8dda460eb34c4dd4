#pragma once

// A QR code's picture (app/qr_picture.h) as the 32-bit pixels that a DIB and
// the Windows Imaging Component take: the dialog draws these and saves the
// same ones.

#include <cstdint>
#include <vector>

#include "app/qr_picture.h"

namespace tamlo {

struct QrBitmap {
    int side = 0;                    // pixels, width and height
    std::vector<std::uint8_t> bgra;  // side x side pixels, rows from the top
};

QrBitmap BitmapOf(const QrPicture& picture);

}  // namespace tamlo
