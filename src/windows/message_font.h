#pragma once

// The font of the windows' controls: the system's message font at the
// window's own DPI, as Windows' own dialogs draw theirs, so the text keeps
// its size on every monitor.

#include <windows.h>

#include <utility>

namespace tamlo {

// A font, deleted with its holder.
class OwnedFont {
public:
    OwnedFont() = default;
    explicit OwnedFont(HFONT font) : font_(font) {}
    ~OwnedFont() { Delete(); }
    OwnedFont(OwnedFont&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}
    OwnedFont& operator=(OwnedFont&& other) noexcept
    {
        if (this != &other) {
            Delete();
            font_ = std::exchange(other.font_, nullptr);
        }
        return *this;
    }
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;
    HFONT Get() const { return font_; }

private:
    void Delete()
    {
        if (font_ != nullptr) {
            DeleteObject(font_);
            font_ = nullptr;
        }
    }

    HFONT font_ = nullptr;
};

// The message font's description at `dpi`.
LOGFONTW MessageFontAt(UINT dpi);
OwnedFont CreateMessageFont(UINT dpi);

// Gives `font` to every control of `window`, which redraw in it.
void SetControlsFont(HWND window, HFONT font);

}  // namespace tamlo
