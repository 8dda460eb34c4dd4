#pragma once

// The main window's controls, as both front ends lay them out: their names,
// kinds, pages, places and texts. Data only: each front end draws them in
// its own toolkit.

#include <cstddef>
#include <string>
#include <vector>

namespace tamlo {

// The main window's fixed client area at 96 DPI, which the tab control covers,
// and its caption (UTF-8).
inline constexpr int ClientWidth = 368;
inline constexpr int ClientHeight = 160;
inline constexpr const char* MainWindowCaption = "Tamlo短网址生成器";

enum class ControlKind { Label, EditBox, ReadOnlyBox, Button };

struct ControlLayout {
    const char* name;
    ControlKind kind;
    int page;  // from 1
    int left, top, width, height;
    const char* text;  // UTF-8
};

// Client-area coordinates at 96 DPI, in creation order.
inline constexpr ControlLayout MainWindowControls[] = {
    {"透明标签1", ControlKind::Label, 1, 5, 18, 112, 24, "原网址："},
    {"编辑框1", ControlKind::EditBox, 1, 5, 40, 344, 24, ""},
    {"透明标签2", ControlKind::Label, 1, 5, 64, 64, 16, "短网址："},
    {"编辑框2", ControlKind::ReadOnlyBox, 1, 5, 89, 344, 24, ""},
    {"按钮1", ControlKind::Button, 1, 144, 120, 80, 32, "获取短网址"},
    {"透明标签3", ControlKind::Label, 2, 5, 21, 72, 16, "原网址："},
    {"编辑框3", ControlKind::EditBox, 2, 5, 40, 344, 24, ""},
    {"透明标签4", ControlKind::Label, 2, 5, 66, 80, 16, "短网址："},
    {"编辑框4", ControlKind::ReadOnlyBox, 2, 5, 88, 344, 24, ""},
    {"按钮2", ControlKind::Button, 2, 144, 120, 80, 32, "获取短网址"},
    {"透明标签5", ControlKind::Label, 3, 5, 23, 72, 16, "原网址："},
    {"编辑框5", ControlKind::EditBox, 3, 5, 40, 344, 24, ""},
    {"透明标签6", ControlKind::Label, 3, 5, 67, 72, 16, "短网址："},
    {"编辑框6", ControlKind::ReadOnlyBox, 3, 5, 88, 344, 24, ""},
    {"透明标签7", ControlKind::Label, 3, 4, 121, 141, 32, "网址开头必须包含\"Http\"!"},
    {"按钮3", ControlKind::Button, 3, 144, 120, 80, 32, "获取短网址"},
};

// The pages the table lays out (one per service in the table).
inline constexpr int LaidOutPages = 3;
// The red hint on page 3: "网址开头必须包含"Http"!".
inline constexpr std::size_t HintControlIndex = 14;
// The hint's face, where the system has it.
inline constexpr const char* HintFontFace = "微软雅黑";
// The tab control's name, as the window's other controls have theirs.
inline constexpr const char* TabControlName = "选择夹1";

struct PlacedControl {
    std::string name;      // UTF-8; the one to use
    ControlLayout layout;  // its name is null on a page beyond the table's
    bool hint = false;     // the red hint line: its font and colour
};

// The controls of `pages` pages, one per service, in creation order: the
// table's controls on those pages; a page beyond the table's (a service a
// user added) takes page 1's places and texts, and before its button a hint
// line where page 3 has its hint, empty until the service has something to
// say; each control is named on after the last of its kind ("编辑框7",
// "透明标签10", "按钮4", ...).
std::vector<PlacedControl> PlacedControls(int pages);

}  // namespace tamlo
