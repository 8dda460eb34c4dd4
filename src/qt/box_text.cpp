#include "qt/box_text.h"

#include <QByteArray>
#include <QLineEdit>

#include "services/address_text.h"
#include "text/code_page.h"

namespace tamlo {

Text QStringToGbk(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return ConvertCodePage(Text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))),
                           Utf8CodePage, GbkCodePage);
}

QString GbkToQString(const Text& text)
{
    const Text utf8 = ConvertCodePage(text, GbkCodePage, Utf8CodePage);
    return QString::fromUtf8(utf8.View().data(), static_cast<qsizetype>(utf8.View().size()));
}

Text GetBoxText(const QLineEdit& box)
{
    // The editable boxes are the source boxes: what they hold is an address,
    // and a '?' in place of a character would send another one. The
    // read-only result boxes show texts that SetBoxText wrote.
    if (box.isReadOnly()) {
        return QStringToGbk(box.text());
    }
    const QByteArray utf8 = box.text().toUtf8();
    return AddressFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void SetBoxText(QLineEdit& box, const Text& text)
{
    box.setText(GbkToQString(text));
    // The box shows the start of its text, as it does when the window opens.
    box.setCursorPosition(0);
}

}  // namespace tamlo
