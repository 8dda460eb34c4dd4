/*
 * Builds a Text from a C string, a view or a moved string. Each is cut at the first zero byte so
 * that a Text never holds one, and a null pointer gives the empty Text.
 */
#include "text/text.h"

#include <cstring>

namespace tamlo {

namespace {

std::string_view UpToFirstZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

Text::Text(const char* zeroTerminated) : bytes_(zeroTerminated == nullptr ? std::string() : std::string(zeroTerminated))
{
}

Text::Text(std::string_view bytes) : bytes_(UpToFirstZero(bytes)) {}

Text::Text(std::string&& bytes) : bytes_(std::move(bytes)) { bytes_.resize(UpToFirstZero(bytes_).size()); }

}  // namespace tamlo
