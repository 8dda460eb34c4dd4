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
    for (std::size_t index = 0; index < placed.size(); ++index) {
        EXPECT_EQ(placed[index].hint, index == HintControlIndex) << placed[index].name;
    }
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

// A fourth service: page 1's places and texts and an empty hint line where
// page 3 has its hint, each control numbered on after the last of its kind
// in the whole table.
TEST(WindowLayoutTest, APageBeyondTheTableTakesPageOnesPlaces)
{
    const std::vector<PlacedControl> placed = PlacedControls(LaidOutPages + 2);
    const std::size_t table = std::size(MainWindowControls);
    ASSERT_EQ(placed.size(), table + 12);

    const char* const fourth[] = {"透明标签8", "编辑框7", "透明标签9", "编辑框8", "透明标签10", "按钮4"};
    const char* const fifth[] = {"透明标签11", "编辑框9", "透明标签12", "编辑框10", "透明标签13", "按钮5"};
    const std::size_t models[] = {0, 1, 2, 3, HintControlIndex, 4};
    for (std::size_t index = 0; index < 6; ++index) {
        const ControlLayout& model = MainWindowControls[models[index]];
        const bool hint = models[index] == HintControlIndex;
        ASSERT_EQ(model.page, hint ? 3 : 1);
        for (const auto& [page, names] : {std::pair{4, fourth}, std::pair{5, fifth}}) {
            const PlacedControl& control = placed.at(table + static_cast<std::size_t>(page - 4) * 6 + index);
            EXPECT_EQ(control.name, names[index]);
            EXPECT_EQ(control.hint, hint) << control.name;
            EXPECT_EQ(control.layout.page, page);
            EXPECT_EQ(control.layout.kind, model.kind);
            EXPECT_EQ(control.layout.left, model.left);
            EXPECT_EQ(control.layout.top, model.top);
            EXPECT_EQ(control.layout.width, model.width);
            EXPECT_EQ(control.layout.height, model.height);
            EXPECT_STREQ(control.layout.text, hint ? "" : model.text);
        }
    }

    std::set<std::string> names;
    for (const PlacedControl& control : placed) {
        EXPECT_TRUE(names.insert(control.name).second) << "two controls named " << control.name;
    }
}

}  // namespace
}  // namespace tamlo
