// The run's tuning with the real obstacle templates on a segment of the road's scale: what a
// jump, a lane change and a spring's big jump clear at the speeds a run reaches.
#include <gtest/gtest.h>

#include "engine/collider.h"
#include "run/pool_mgr.h"
#include "runner_fixture.h"

namespace {

using namespace parkour;

enum class Move { None, Jump, LaneChange, Spring };

struct TuningCase {
    const char* name;
    const char* model;
    Move move;
    float speed;  // road speed, world units per second (5 at the start, up to 16)
    bool fails;
};

class TuningTest : public runner_testing::RunnerTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(TuningTest, ClearsWhatTheMoveIsMeantToClear) {
    const TuningCase& c = GetParam();
    auto gameMgr = StartedGameMgr();
    int fails = 0;
    gameMgr->onShowFail = [&](const ParkourInfo&) { ++fails; };

    // A stand-in segment: the road's scale, moved by hand at the case's speed.
    auto segment = engine().CreateObject("segment");
    segment->GetTransform().SetLocalScale({0.2492f, 0.24f, 0.24f});
    segment->GetTransform().SetPosition({RunnerPosition().x - 14.0f, kRoadY, 0});
    auto hazard = PoolMgr::Ins().CreateBarrierFromPoll(c.model);
    ASSERT_NE(hazard, nullptr);
    hazard->SetParent(segment.get());
    hazard->GetTransform().SetLocalPosition({0, 0, 0});
    hazard->SetActive(true);
    auto trigger = hazard->GetComponent<engine::Collider>();
    ASSERT_NE(trigger, nullptr);

    // Seconds from the move to the hazard's first overlap with the runner's body: a jump is
    // high enough about 0.1 to 0.7 s in, a big jump 0.25 to 0.95 s; a lane change needs time.
    const float lead = c.move == Move::Jump ? 0.25f : c.move == Move::Spring ? 0.45f : 1.0f;
    const float dt = engine().GetClock().DeltaTime() > 0 ? engine().GetClock().DeltaTime() : 1.0f / 60;
    const float bodyRadius = role->collider->radius;
    float lastFront = trigger->WorldBounds().max.x;
    float closing = c.speed;
    bool moved = false;
    for (int frame = 0; frame < 600 && hazard->ActiveInHierarchy(); ++frame) {
        const float front = trigger->WorldBounds().max.x;
        if (frame > 0) closing = (front - lastFront) / dt;  // a monster runs towards the runner too
        lastFront = front;
        if (trigger->WorldBounds().min.x > RunnerPosition().x + bodyRadius) break;  // passed
        if (!moved && front >= RunnerPosition().x - bodyRadius - closing * lead) {
            moved = true;
            if (c.move == Move::Jump) role->RoleJump();
            if (c.move == Move::LaneChange) role->RoleLeft();
            if (c.move == Move::Spring) role->OnBigJump();
        }
        segment->GetTransform().Translate({dt * c.speed, 0, 0}, engine::Space::World);
        engine().RunFrame();
    }
    EXPECT_EQ(fails, c.fails ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hazards, TuningTest,
    ::testing::Values(TuningCase{"barrier met", "ob1", Move::None, 5, true},
                      TuningCase{"barrier met at top speed", "ob1", Move::None, 16, true},
                      TuningCase{"barrier jumped", "ob1", Move::Jump, 5, false},
                      TuningCase{"barrier jumped fast", "ob1", Move::Jump, 10, false},
                      TuningCase{"barrier jumped at top speed", "ob1", Move::Jump, 16, false},
                      TuningCase{"car jumped", "ob3", Move::Jump, 5, true},
                      TuningCase{"car jumped fast", "ob3", Move::Jump, 10, true},
                      TuningCase{"car avoided", "ob3", Move::LaneChange, 10, false},
                      TuningCase{"car under a big jump", "ob3", Move::Spring, 8, false},
                      TuningCase{"car under a big jump at top speed", "ob3", Move::Spring, 16, false},
                      TuningCase{"monster met", "M1014", Move::None, 8, true},
                      TuningCase{"monster under a big jump", "M1014", Move::Spring, 8, false}));

}  // namespace
