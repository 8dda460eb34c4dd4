#include "app/qr_code.h"

#include <memory>

#include "app/qrencode_library.h"

namespace tamlo {

namespace {

struct QrCodeFree {
    void operator()(QRcode* code) const { Qrencode()->free(code); }
};

}  // namespace

std::optional<QrMatrix> QrCodeMatrix(std::string_view utf8)
{
    // Without libqrencode there is no code to show, as for a text too long.
    if (Qrencode() == nullptr) {
        return std::nullopt;
    }
    // Level M: a phone still reads it with a smudge, and short addresses stay
    // in the small versions.
    const std::unique_ptr<QRcode, QrCodeFree> code(Qrencode()->encodeData(
        static_cast<int>(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.data()), 0, QR_ECLEVEL_M));
    if (!code) {
        return std::nullopt;
    }
    const std::size_t modules = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
    std::vector<bool> dark(modules);
    for (std::size_t index = 0; index < modules; ++index) {
        // Bit 0 of each byte: the module is dark.
        dark[index] = (code->data[index] & 1) != 0;
    }
    return QrMatrix(code->width, std::move(dark));
}

}  // namespace tamlo
