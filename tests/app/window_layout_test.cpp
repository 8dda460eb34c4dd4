// The main window's controls as both front ends place them: the table's
// pages as they stand, and a page for a service beyond them.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tamlo {
namespace {

TEST(WindowLayoutTest, TheTablesPagesAsTheyStand)
{
    const std::vector<PlacedControl> placed = PlacedControls(LaidOutPages);
    ASSERT_EQ(placed.size(), std::size(MainWindowControls));
    for (std::size_t index = 0; index < placed.size(); ++index) {
        EXPECT_EQ(placed[index].name, MainWindowControls[index].name);
        EXPECT_EQ(placed[index].layout.page, MainWindowControls[index].page);
        EXPECT_EQ(placed[index].layout.top, MainWindowControls[index].top);
    }
    EXPECT_EQ(placed.at(HintControlIndex).name, "透明标签7");
}

TEST(WindowLayoutTest, FewerPagesLeaveOutTheLaterOnes)
{
    const std::vector<PlacedControl> placed = PlacedControls(2);
    ASSERT_EQ(placed.size(), 10U);
    EXPECT_EQ(placed.back().name, "按钮2");
    for (const PlacedControl& control : placed) {
        EXPECT_LE(control.layout.page, 2) << control.name;
    }
}

// A fourth service: page 1's places and texts, each control numbered on
// after the last of its kind in the whole table.
TEST(WindowLayoutTest, APageBeyondTheTableTakesPageOnesPlaces)
{
    const std::vector<PlacedControl> placed = PlacedControls(LaidOutPages + 2);
    const std::size_t table = std::size(MainWindowControls);
    ASSERT_EQ(placed.size(), table + 10);

    const char* const fourth[] = {"透明标签8", "编辑框7", "透明标签9", "编辑框8", "按钮4"};
    const char* const fifth[] = {"透明标签10", "编辑框9", "透明标签11", "编辑框10", "按钮5"};
    for (std::size_t index = 0; index < 5; ++index) {
        const ControlLayout& model = MainWindowControls[index];
        ASSERT_EQ(model.page, 1);
        for (const auto& [page, names] : {std::pair{4, fourth}, std::pair{5, fifth}}) {
            const PlacedControl& control = placed.at(table + static_cast<std::size_t>(page - 4) * 5 + index);
            EXPECT_EQ(control.name, names[index]);
            EXPECT_EQ(control.layout.page, page);
            EXPECT_EQ(control.layout.kind, model.kind);
            EXPECT_EQ(control.layout.left, model.left);
            EXPECT_EQ(control.layout.top, model.top);
            EXPECT_EQ(control.layout.width, model.width);
            EXPECT_EQ(control.layout.height, model.height);
            EXPECT_STREQ(control.layout.text, model.text);
        }
    }

    std::set<std::string> names;
    for (const PlacedControl& control : placed) {
        EXPECT_TRUE(names.insert(control.name).second) << "two controls named " << control.name;
    }
}

}  // namespace
}  // namespace tamlo
