// The bot's look-ahead on small roads: the first move of the plan that keeps the runner clear.

#include "screens/autoplay_planner.h"

#include <gmock/gmock.h>

namespace parkour {
namespace {

using Kind = RoadSnapshot::Kind;

constexpr float kCarLength = 1.5f;

/// An item whose front is `seconds` away from the runner at the road's speed of 5, in `lane`.
RoadSnapshot::Item At(Kind kind, int lane, float seconds, float length, float height) {
    RoadSnapshot::Item item;
    item.kind = kind;
    item.maxX = 6.35f - 5 * seconds;
    item.minX = item.maxX - length;
    item.z = 0.6f * static_cast<float>(lane);
    item.halfZ = 0.24f;
    item.minY = 0;
    item.maxY = height;
    return item;
}
RoadSnapshot::Item Car(int lane, float seconds) {
    return At(Kind::Hazard, lane, seconds, kCarLength, 1.08f);
}
RoadSnapshot::Item Barrier(int lane, float seconds) {
    return At(Kind::Hazard, lane, seconds, 0.3f, 0.29f);
}
RoadSnapshot::Item Coin(int lane, float seconds) {
    return At(Kind::Coin, lane, seconds, 0.2f, 0.4f);
}

RoadSnapshot Road(int lane, std::vector<RoadSnapshot::Item> items) {
    RoadSnapshot road;
    road.lane = lane;
    road.z = 0.6f * static_cast<float>(lane);
    road.items = std::move(items);
    return road;
}

/// The first move the planner makes as the road comes on, planning again every step: it waits
/// as long as waiting is safe.
PlannedMove FirstMove(RoadSnapshot road) {
    AutoplayPlanner planner;
    PlannedMove move = planner.Plan(road);
    for (int step = 0; step < 60 && move.laneStep == 0 && !move.jump; ++step) {
        for (auto& item : road.items) {
            item.minX += road.roadSpeed * AutoplayPlanner::kStep;
            item.maxX += road.roadSpeed * AutoplayPlanner::kStep;
        }
        move = planner.Plan(road);
    }
    return move;
}

TEST(AutoplayPlannerTest, FirstMoveOfTheSafestPlan) {
    struct Case {
        const char* name;
        RoadSnapshot road;
        int laneStep;
        bool jump;
    };
    const Case cases[] = {
        {"a car: out of its way", Road(0, {Car(0, 1.8f), Car(-1, 1.8f)}), 1, false},
        // Left is clear now but walled in further on; right stays clear.
        {"looks past the nearest car", Road(0, {Car(0, 0.6f), Car(-1, 1.0f), Car(0, 1.0f)}), 1, false},
        {"a car alongside blocks the way past it", Road(0, {Car(0, 0.5f), Car(1, -0.1f)}), -1, false},
        {"a barrier with cars on both sides: jump", Road(0, {Barrier(0, 1.0f), Car(-1, 0.9f), Car(1, 0.9f)}),
         0, true},
        {"coins draw it into a clear lane", Road(1, {Coin(0, 0.6f), Coin(0, 0.8f), Coin(0, 1.0f)}), -1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoplayPlanner planner;
        EXPECT_GE(planner.Plan(c.road).survives,
                  AutoplayPlanner::kHorizonSteps * AutoplayPlanner::kStep - 1e-3f)
            << "a clear way exists";
        const PlannedMove move = FirstMove(c.road);
        EXPECT_EQ(move.laneStep, c.laneStep);
        EXPECT_EQ(move.jump, c.jump);
    }
}

TEST(AutoplayPlannerTest, CarsAcrossTheRoadAreSeenAsTheEndUnlessInvincible) {
    RoadSnapshot wall = Road(0, {Car(-1, 0.5f), Car(0, 0.5f), Car(1, 0.5f)});
    AutoplayPlanner planner;
    EXPECT_NEAR(planner.Plan(wall).survives, 0.5f, 0.1f);

    wall.invincibleFor = 3;
    const PlannedMove through = planner.Plan(wall);
    EXPECT_EQ(through.laneStep, 0) << "no need to move";
    EXPECT_FALSE(through.jump);
    EXPECT_GE(through.survives, AutoplayPlanner::kHorizonSteps * AutoplayPlanner::kStep - 1e-3f);
}

TEST(AutoplayPlannerTest, AJumpClearsABarrierOnlyWhenTimedToTheRoadsSpeed) {
    // Walled in on both sides, the barrier must be jumped; the jump comes later on a slower road.
    auto jumpAfter = [](float speed) {
        RoadSnapshot road = Road(0, {Barrier(0, 1.0f), Car(-1, 0.9f), Car(1, 0.9f)});
        road.roadSpeed = speed;
        AutoplayPlanner planner;
        for (int step = 0; step < 60; ++step) {
            if (planner.Plan(road).jump) return step;
            for (auto& item : road.items) {
                item.minX += speed * AutoplayPlanner::kStep;
                item.maxX += speed * AutoplayPlanner::kStep;
            }
        }
        return -1;
    };
    const int slow = jumpAfter(5), fast = jumpAfter(8);
    ASSERT_GE(slow, 0);
    ASSERT_GE(fast, 0);
    EXPECT_GT(slow, fast);
}

}  // namespace
}  // namespace parkour
