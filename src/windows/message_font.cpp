#include "windows/message_font.h"

namespace tamlo {

LOGFONTW MessageFontAt(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) != 0) {
        return metrics.lfMessageFont;
    }
    // A system that cannot say: the default GUI font, which is at the
    // system's DPI, scaled to this one.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
    return font;
}

OwnedFont CreateMessageFont(UINT dpi)
{
    const LOGFONTW font = MessageFontAt(dpi);
    return OwnedFont(CreateFontIndirectW(&font));
}

void SetControlsFont(HWND window, HFONT font)
{
    EnumChildWindows(
        window,
        [](HWND control, LPARAM data) -> BOOL {
            SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(data), TRUE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(font));
}

}  // namespace tamlo
