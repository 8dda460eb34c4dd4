#include "windows/box_text.h"

#include "services/address_text.h"
#include "windows/wide_text.h"

namespace tamlo {

std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

Text GetBoxText(HWND box)
{
    const std::wstring text = WindowText(box);
    if ((GetWindowLongPtrW(box, GWL_STYLE) & ES_READONLY) != 0) {
        return WideToGbk(text);
    }
    // What the user typed is an address: a '?' in place of a character
    // would send another one.
    return AddressFromUtf8(WideToUtf8(text));
}

void SetBoxText(HWND box, const Text& text)
{
    SetWindowTextW(box, GbkToWide(text).c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

}  // namespace tamlo
