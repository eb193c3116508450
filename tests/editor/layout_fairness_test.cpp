// The fairness check: ways through a layout played with the runner's own moves, the marks it
// leaves and their reasons, and every layout the game ships.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/json_config.h"
#include "engine/app_context.h"
#include "editor/editer_view.h"
#include "editor/layout_fairness.h"
#include "run_fixture.h"

namespace {

using parkour::FairnessMark;

parkour::EditerView::Grid Read(const char* text) {
    parkour::EditerView::Grid grid{};
    std::string error;
    EXPECT_TRUE(parkour::EditerView::ReadLayout(text, grid, error)) << error;
    return grid;
}

// A coin line, a jump barrier to jump, a car to go round, a spring and a magnet on the way.
constexpr const char* kFair = "4,0,0,0,0,3,0,0,0,0;0,0,1,0,0,0,0,7,0,0;0,0,0,4,0,0,5,0,0,0;";
// Cars across the whole road in column 5.
constexpr const char* kWall = "0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;";
// The middle lane is the only way between walls of cars, and a car stands in it just before a
// jump barrier: back in lane after the car and over the barrier at once.
constexpr const char* kCarThenBarrier = "0,0,0,3,3,3,0,0,0,0;0,0,3,1,0,0,0,0,0,0;0,0,0,3,3,3,0,0,0,0;";
// A coin arc whose first coin lies inside the car in front of it.
constexpr const char* kCoinInCar = "0,0,0,0,0,0,0,0,0,0;0,0,3,2,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;";

TEST(LayoutFairnessTest, AFairLayoutHasNoMarkThatCountsAgainstIt) {
    const auto result = parkour::CheckFairness(Read(kFair));
    EXPECT_TRUE(result.fair);
    for (const auto& mark : result.marks) ADD_FAILURE() << mark.reason;
    for (float factor : parkour::FairnessFactors()) EXPECT_TRUE(parkour::SurviveAt(Read(kFair), factor).survived);
}

TEST(LayoutFairnessTest, UnfairLayoutsAreMarkedWhereAndWhy) {
    // The reasons are the editor's texts, from the game's catalogue (Chinese when none is chosen).
    engine::AppContext context;
    struct Case {
        const char* name;
        const char* layout;
        FairnessMark::Kind kind;
        int row, column;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"wall", kWall, FairnessMark::Blocked, 0, 5, "三条车道都被挡住"},
        // Back in the middle lane too late for the cars beside the barrier once the road runs at
        // the fastest factor with the acceleration on top.
        {"car then barrier", kCarThenBarrier, FairnessMark::Blocked, 0, 3, "速度系数 3.2 时来不及变道或跳过"},
        {"coin in car", kCoinInCar, FairnessMark::ItemInsideHazard, 1, 3, "在障碍物里"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parkour::CheckFairness(Read(c.layout));
        EXPECT_FALSE(result.fair);
        const auto found = std::find_if(result.marks.begin(), result.marks.end(), [&](const FairnessMark& mark) {
            return mark.kind == c.kind && mark.row == c.row && mark.column == c.column;
        });
        ASSERT_NE(found, result.marks.end());
        EXPECT_NE(found->reason.find(c.reasonPart), std::string::npos) << found->reason;
    }
    // The wall marks each of its three cars, already at the slowest road.
    const auto wall = parkour::CheckFairness(Read(kWall));
    EXPECT_EQ(std::count_if(wall.marks.begin(), wall.marks.end(),
                            [](const FairnessMark& m) { return m.kind == FairnessMark::Blocked && m.factor == 1.0f; }),
              3);
    EXPECT_EQ(wall.marks.front().reason, "第1道第6列：速度系数 1.0 时三条车道都被挡住");
}

class ShippedLayoutsTest : public run_testing::RunTest {};

TEST_F(ShippedLayoutsTest, EveryShippedLayoutIsFair) {
    const auto* rows = parkour::JsonConfig::GameMapConfigs();
    ASSERT_NE(rows, nullptr);
    ASSERT_FALSE(rows->empty());
    for (const auto& row : *rows) {
        SCOPED_TRACE("GameMapConfig id " + std::to_string(row.id) + ": " + row.map);
        const auto result = parkour::CheckFairness(Read(row.map.c_str()));
        EXPECT_TRUE(result.fair);
        for (const auto& mark : result.marks) {
            if (mark.kind != FairnessMark::ItemUnreachable) ADD_FAILURE() << mark.reason;
        }
    }
}

}  // namespace
