/*
 * Stretches the fixed control table to any number of pages. A counter per kind numbers each table
 * control, whether its page is shown or not. Each extra page then copies page 1's controls, named
 * on from those counters, and adds a blank hint before its button.
 */
#include "app/window_layout.h"

namespace tamlo {

namespace {

const char* NamePrefix(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return "透明标签";
    case ControlKind::Button: return "按钮";
    case ControlKind::EditBox:
    case ControlKind::ReadOnlyBox: return "编辑框";
    }
    // Not reached for the kinds listed; keeps every path returning.
    return "";
}

}  // namespace

std::vector<PlacedControl> PlacedControls(int pages)
{
    std::vector<PlacedControl> placed;
    int labels = 0;
    int boxes = 0;
    int buttons = 0;
    // Edit boxes and read-only boxes share one counter, since both take the prefix "编辑框".
    const auto count = [&](ControlKind kind) -> int& {
        return kind == ControlKind::Label ? labels : kind == ControlKind::Button ? buttons : boxes;
    };
    for (std::size_t index = 0; index < std::size(MainWindowControls); ++index) {
        const ControlLayout& layout = MainWindowControls[index];
        // Numbered on from every control of the table, shown or not.
        ++count(layout.kind);
        // Only controls on existing pages are kept; with pages = 2, page 3's controls are dropped
        // but still counted.
        if (layout.page <= pages) {
            placed.push_back({layout.name, layout, index == HintControlIndex});
        }
    }
    const auto placeOn = [&](int page, ControlLayout layout, bool hint) {
        layout.page = page;
        // Example with pages = 4: the table counted 7 labels, 6 boxes and 3 buttons. Page 4 gets
        // 透明标签8, 编辑框7, 透明标签9, 编辑框8, the hint 透明标签10, then 按钮4.
        std::string name = NamePrefix(layout.kind) + std::to_string(++count(layout.kind));
        layout.name = nullptr;  // a table name: the placed name is the one
        placed.push_back({std::move(name), layout, hint});
    };
    // Pages up to LaidOutPages come from the table alone, so with pages ≤ 3 this loop does not
    // run.
    for (int page = LaidOutPages + 1; page <= pages; ++page) {
        for (const ControlLayout& layout : MainWindowControls) {
            if (layout.page != 1) {
                continue;
            }
            if (layout.kind == ControlKind::Button) {
                ControlLayout hint = MainWindowControls[HintControlIndex];
                // The hint keeps page 3's place and font but starts empty.
                hint.text = "";
                placeOn(page, hint, true);
            }
            placeOn(page, layout, false);
        }
    }
    return placed;
}

}  // namespace tamlo
