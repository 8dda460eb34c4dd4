/*
 * Saves a 32-bit BGRA pixel buffer as a PNG file. WritePngFile checks the buffer's size, starts
 * COM on the thread and writes through WriteFileAtomically to a temporary path. There Encode
 * drives the WIC factory, a file stream, a PNG encoder and one frame. Each COM interface sits in a
 * Held and is released when Encode returns, whichever way it returns.
 */
#include "windows/png_file.h"

#include <windows.h>

#include <wincodec.h>

#include "windows/atomic_file_write.h"

namespace tamlo {

namespace {

// Holds one COM interface and releases it.
template <typename Interface>
class Held {
public:
    Held() = default;
    ~Held()
    {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Interface* operator->() const { return pointer_; }
    // Hands the slot to a creating call; a pointer already held would not be released, so each
    // Held is filled once.
    Interface** Out() { return &pointer_; }
    Interface* Get() const { return pointer_; }

private:
    Interface* pointer_ = nullptr;
};

bool Encode(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& bgra)
{
    Held<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out())))) {
        return false;
    }
    Held<IWICStream> stream;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    // The order is required: the stream opens the file before the encoder is set on it, and the
    // frame is made and initialized before its size is set.
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromFilename(path.wstring().c_str(), GENERIC_WRITE)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // The frame may answer with the nearest format it supports; anything but BGRA would misread
    // the buffer, so that ends the save.
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) {
        return false;
    }
    // Rows are packed without padding: width 3 gives stride 12 and a 3 x 3 buffer of 36 bytes.
    const UINT stride = static_cast<UINT>(width) * 4;
    // WritePixels takes the buffer as writable, but only reads it.
    auto* pixels = const_cast<BYTE*>(bgra.data());
    return SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(bgra.size()), pixels)) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

}  // namespace

bool WritePngFile(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& bgra)
{
    if (width <= 0 || height <= 0 ||
        bgra.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    // COM for this call; a thread that has it already keeps it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A failure half-way leaves no broken picture, and an older file with
    // this name stays as it was.
    const bool written = WriteFileAtomically(
        path, [&](const std::filesystem::path& temporary) { return Encode(temporary, width, height, bgra); });
    // S_FALSE, COM already started on the thread, also counts as success and needs this balancing
    // call; a failure such as a different apartment mode does not.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return written;
}

}  // namespace tamlo
