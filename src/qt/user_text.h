#pragma once

// A catalogue text as Qt shows it, and the core's UTF-8 texts to and from
// Qt's strings.

#include <string>
#include <string_view>

#include <QString>

#include "text/user_texts.h"

namespace tamlo {

inline QString FromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

inline QString ToQString(UserText text) { return FromUtf8(Utf8Text(text)); }

}  // namespace tamlo
