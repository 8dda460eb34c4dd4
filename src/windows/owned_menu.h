/*
 * Holds a popup menu handle and destroys it with the holder; moving hands the handle on and leaves
 * the source empty, while copying and assigning are refused.
 */
#pragma once

#include <windows.h>

#include <utility>

namespace tamlo {

// A popup menu, destroyed with its holder.
class OwnedMenu {
public:
    explicit OwnedMenu(HMENU menu) : menu_(menu) {}
    ~OwnedMenu()
    {
        if (menu_ != nullptr) {
            DestroyMenu(menu_);
        }
    }
    OwnedMenu(OwnedMenu&& other) noexcept : menu_(std::exchange(other.menu_, nullptr)) {}
    OwnedMenu(const OwnedMenu&) = delete;
    OwnedMenu& operator=(const OwnedMenu&) = delete;
    OwnedMenu& operator=(OwnedMenu&&) = delete;
    HMENU Get() const { return menu_; }

private:
    HMENU menu_;
};

}  // namespace tamlo
