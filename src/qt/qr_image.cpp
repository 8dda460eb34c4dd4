#include "qt/qr_image.h"

#include "app/qr_code.h"

namespace tamlo {

std::optional<QImage> QrCodeImage(const QString& text, int pixelsPerModule)
{
    if (pixelsPerModule < 1) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    const std::optional<QrMatrix> code =
        QrCodeMatrix(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!code) {
        return std::nullopt;
    }
    const int modules = code->Width() + 2 * QrQuietZoneModules;
    const int side = modules * pixelsPerModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int row = 0; row < code->Width(); ++row) {
        for (int column = 0; column < code->Width(); ++column) {
            if (!code->IsDark(row, column)) {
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
