#pragma once

// A catalogue text as Qt shows it.

#include <QString>

#include "text/user_texts.h"

namespace tamlo {

inline QString ToQString(UserText text)
{
    const std::string_view utf8 = Utf8Text(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace tamlo
