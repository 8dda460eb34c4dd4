/*
 * Converts the code page 936 text and caption to UTF-16 and shows them in a MessageBoxW that has
 * no owner window.
 */
#include "windows/show_message.h"

#include <windows.h>

#include "text/user_texts.h"
#include "windows/wide_text.h"

namespace tamlo {

int ShowMessage(const Text& text, int flags, const std::optional<Text>& caption)
{
    UINT type = static_cast<UINT>(flags);
    if ((type & MB_SYSTEMMODAL) == 0) {
        type |= MB_TASKMODAL;
    }
    const std::wstring wideText = GbkToWide(text);
    // With no caption given, the catalogue's MessageCaption text is used instead.
    const std::wstring wideCaption = GbkToWide(caption.has_value() ? *caption : GbkText(UserText::MessageCaption));
    return MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), type);
}

}  // namespace tamlo
