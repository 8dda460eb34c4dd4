#pragma once

// Owns one glibc iconv descriptor. Internal to the text library.

#include <iconv.h>

#include <string>
#include <string_view>

namespace tamlo {

class IconvConverter {
public:
    IconvConverter(const char* toCode, const char* fromCode);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool IsOpen() const { return descriptor_ != kInvalid; }

    enum class Outcome { Done, Malformed, Truncated };
    // Converts as much of `input` as it can, appending to `output`. On
    // Malformed or Truncated, `input` is left starting at the offending byte
    // and the shift state has been reset.
    Outcome Convert(std::string_view& input, std::string& output);

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t descriptor_;
};

}  // namespace tamlo
