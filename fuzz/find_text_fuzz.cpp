// FindText against the direct rule (tests/text/find_text_reference.h): the
// same position for every text, sought text, start and case setting. Input:
// one byte of settings (bit 0: ignore case; the rest: the start, from -2), one
// byte for the sought text's length, then the sought text and the text. Zero
// bytes are dropped, as a Text never holds one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "find_text_reference.h"
#include "fuzz_check.h"
#include "text/text.h"
#include "text/text_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool ignoreCase = (data[0] & 1) != 0;
    const int start = (data[0] >> 1) - 2;
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    rest.erase(std::remove(rest.begin(), rest.end(), '\0'), rest.end());
    const std::size_t soughtLength = std::min<std::size_t>(data[1], rest.size());
    const std::string sought = rest.substr(0, soughtLength);
    const std::string text = rest.substr(soughtLength);

    const int found = tamlo::FindText(tamlo::Text(text), tamlo::Text(sought), start, ignoreCase);
    FUZZ_CHECK(found == tamlo::reference::FindText(text, sought, start, ignoreCase));

    // Whatever is reported lies inside the text and holds the sought bytes.
    if (found != -1 && !sought.empty()) {
        const auto at = static_cast<std::size_t>(found - 1);
        FUZZ_CHECK(found >= std::max(start, 1));
        FUZZ_CHECK(at + sought.size() <= text.size());
        FUZZ_CHECK(tamlo::reference::SameAt(text, at, sought, ignoreCase));
    }
    return 0;
}
