/*
 * Wraps one iconv descriptor. The constructor opens it, and the destructor closes it only when the
 * open worked. Convert calls iconv again and again into a fixed 4096-byte chunk, appends each
 * chunk's output, and narrows the caller's view so that it always starts at the first byte not yet
 * converted.
 */
#include "text/iconv_converter.h"

#include <cerrno>

namespace tamlo {

IconvConverter::IconvConverter(const char* toCode, const char* fromCode) : descriptor_(iconv_open(toCode, fromCode)) {}

IconvConverter::~IconvConverter()
{
    if (IsOpen()) {
        iconv_close(descriptor_);
    }
}

IconvConverter::Outcome IconvConverter::Convert(std::string_view& input, std::string& output)
{
    char chunk[4096];
    // iconv wants a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    for (;;) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t rc = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
        // errno is saved straight away because the appends below can change it.
        const int error = errno;
        output.append(chunk, sizeof chunk - outLeft);
        input = std::string_view(in, inLeft);
        if (rc != static_cast<std::size_t>(-1)) {
            // Flush any pending shift sequence.
            out = chunk;
            outLeft = sizeof chunk;
            iconv(descriptor_, nullptr, nullptr, &out, &outLeft);
            output.append(chunk, sizeof chunk - outLeft);
            return Outcome::Done;
        }
        // E2BIG only means the chunk is full. The loop goes on from the advanced input with an
        // empty chunk.
        if (error == E2BIG) {
            continue;
        }
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        return error == EINVAL ? Outcome::Truncated : Outcome::Malformed;
    }
}

}  // namespace tamlo
