#include "app/qr_code.h"

#include <memory>

#include "app/qrencode_library.h"

namespace tamlo {

namespace {

struct QrCodeFree {
    void operator()(QRcode* code) const { Qrencode()->free(code); }
};

}  // namespace

std::optional<QImage> QrCodeImage(const QString& text, int pixelsPerModule)
{
    // Without libqrencode there is no code to show, as for a text too long.
    if (pixelsPerModule < 1 || Qrencode() == nullptr) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    // Level M: a phone still reads it with a smudge, and short addresses stay
    // in the small versions.
    const std::unique_ptr<QRcode, QrCodeFree> code(Qrencode()->encodeData(
        static_cast<int>(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M));
    if (!code) {
        return std::nullopt;
    }
    const int modules = code->width + 2 * QrQuietZoneModules;
    const int side = modules * pixelsPerModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // Bit 0 of each byte: the module is dark.
            if ((code->data[row * code->width + column] & 1) == 0) {
                continue;
            }
            const int left = (column + QrQuietZoneModules) * pixelsPerModule;
            const int top = (row + QrQuietZoneModules) * pixelsPerModule;
            for (int y = top; y < top + pixelsPerModule; ++y) {
                uchar* line = image.scanLine(y);
                for (int x = left; x < left + pixelsPerModule; ++x) {
                    line[x] = 0;
                }
            }
        }
    }
    return image;
}

}  // namespace tamlo
