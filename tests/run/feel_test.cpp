// How the run looks and feels: the runner's clips follow its moves, its model squashes and
// stretches, the monster's clips follow its flags, and the cars show their looks by place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/animator.h"
#include "engine/particles.h"
#include "run/guai.h"
#include "run/pool_mgr.h"
#include "run/road.h"
#include "run/squash_stretch.h"
#include "run/variant_look.h"
#include "runner_fixture.h"

namespace {

using namespace parkour;

// The tests make the runner, a monster or a car do something, run frames, and read the result from
// animator states, model scale and active flags. FeelTest adds short ways to the runner's animator
// and figure, and MonsterLookTest builds on it with a started run and a monster from its template.
// SquashStretch is also tested alone, advanced by hand without an engine. Most waits are taken
// from the code's own durations, so they follow when a clip or a jump changes length.
class FeelTest : public runner_testing::RunnerTest {
public:
    engine::Animator& Animator() { return *role->animator; }
    const std::string& State() { return role->animator->CurrentState(); }
    float FigureHeight() { return runnerObject->FindChild(Role::FIGURE)->GetTransform().LocalScale().y; }
};

TEST_F(FeelTest, TheRunnersClipsFollowItsMoves) {
    Animator().SetBool("isRun", true);
    RunFor(0.1);
    ASSERT_EQ(State(), "run");

    role->RoleJump();
    RunFor(0.3);
    EXPECT_EQ(State(), "jump");
    // The jump's clip keeps its own time although the run cycle is slowed to 0.2 in the air.
    EXPECT_FLOAT_EQ(Animator().Speed(), 0.2f);
    // At the slowed speed of 0.2 the clip would be only 0.06 s in after these 0.3 s.
    EXPECT_NEAR(Animator().StateTime(), 0.3, 0.03);
    RunFor(Role::JUMP_SECONDS);
    EXPECT_EQ(State(), "run");

    role->RoleLeft();
    RunFor(0.05);
    EXPECT_EQ(State(), "leanL");
    RunFor(Role::LANE_CHANGE_SECONDS);
    EXPECT_EQ(State(), "run");
    role->RoleRight();
    RunFor(0.05);
    EXPECT_EQ(State(), "leanR");

    role->OnBigJump();  // a spring in the middle of a lane change
    RunFor(0.05);
    EXPECT_EQ(State(), "bigJump");
    // The interrupted lean must not come back: the spring's clip leads straight to running.
    RunFor(Role::BIG_JUMP_SECONDS);
    EXPECT_EQ(State(), "run");

    // Knocked down, then revived: the runner gets up before it runs again.
    Animator().SetInteger("fail", 1);
    // Long enough to show that the knocked-down clip holds and does not fall back to running by
    // itself.
    RunFor(1.5);
    EXPECT_EQ(State(), "fail");
    Animator().SetInteger("fail", 2);
    RunFor(0.1);
    EXPECT_EQ(State(), "getUp");
    // The length is read while getUp is the current state, so it is that clip's length. With 0.1 s
    // already played, the wait is sure to pass its end.
    RunFor(Animator().StateLength());
    EXPECT_EQ(State(), "run");
}

TEST_F(FeelTest, JumpsStretchAndLandingsSquashTheModelButNeverTheCollider) {
    const float rest = FigureHeight();
    const float capsule = role->collider->height;
    role->RoleJump();
    // The stretch dies away within a moment, so the peak over the first ten frames is kept rather
    // than one reading.
    float tallest = rest;
    for (int i = 0; i < 10; ++i) {
        engine().RunFrame();
        tallest = std::max(tallest, FigureHeight());
    }
    EXPECT_GT(tallest, rest * 1.1f) << "a take-off stretches";
    EXPECT_EQ(role->fxDust, nullptr) << "no dust in the air";

    float shortest = rest;
    int dust = 0;
    // Counted from after the ten frames above, so the window covers the landing and some frames
    // beyond it, in which the squash can reach its lowest point.
    const double end = engine().GetClock().Time() + Role::JUMP_SECONDS;
    while (engine().GetClock().Time() < end) {
        engine().RunFrame();
        shortest = std::min(shortest, FigureHeight());
        // Keeps the first count that is not 0; a reading after the loop could come when the puff
        // has already died away.
        if (role->fxDust && dust == 0) {
            dust = role->fxDust->FindChild("puff")->GetComponent<engine::ParticleEmitter>()->LiveCount();
        }
        // Checked in each frame of the landing, because the collider decides what the runner hits
        // and must not follow the model's scale.
        EXPECT_FLOAT_EQ(role->collider->height, capsule);
    }
    EXPECT_LT(shortest, rest * 0.9f) << "a landing squashes";
    EXPECT_GT(dust, 0) << "a landing raises dust";
    RunFor(SquashStretch::SECONDS);
    EXPECT_FLOAT_EQ(FigureHeight(), rest) << "and the model comes back to its own size";
}

TEST(SquashStretchTest, KeepsTheVolumeAndDiesAway) {
    for (float kick : {1.0f, -1.0f, 1.4f}) {
        SquashStretch squash;
        squash.Kick(kick);
        squash.Advance(0.01f);
        const glm::vec3 f = squash.Factors();
        // Height gained is paid for in width: with a y factor of 1.25, x times z has to be 0.8.
        EXPECT_NEAR(f.x * f.y * f.z, 1.0f, 1e-4f) << kick;
        // One comparison covers both directions: a positive kick must stretch and a negative one
        // must flatten.
        EXPECT_EQ(f.y > 1, kick > 0) << kick;
        // Together with the 0.01 s before, this passes the end of the effect, where the factors
        // have to be exactly 1 and not just close to it.
        squash.Advance(SquashStretch::SECONDS);
        EXPECT_EQ(squash.Factors(), glm::vec3(1)) << kick;
        EXPECT_FALSE(squash.Moving());
    }
}

class MonsterLookTest : public FeelTest {
public:
    std::shared_ptr<GameMgr> gameMgr;
    std::shared_ptr<engine::SceneObject> monster;
    std::shared_ptr<Guai> guai;

    void SetUp() override {
        FeelTest::SetUp();
        gameMgr = StartedGameMgr();
        gameMgr->onShowFail = [](const ParkourInfo&) {};
        monster = engine().GetTemplates().Instantiate("Game/Scene1/Prefabs/M1014");
        ASSERT_NE(monster, nullptr);
        guai = monster->GetComponent<Guai>();
        ASSERT_NE(guai, nullptr);
    }
    // Follows guai->animator, which SetUp does not check; the test asserts it after the first
    // frames and before the first call here.
    const std::string& MonsterState() { return guai->animator->CurrentState(); }
};

TEST_F(MonsterLookTest, SleepsUntilWokenThenWakesRunsAndTumblesWhenKnockedAway) {
    monster->GetTransform().SetPosition(RunnerPosition() + glm::vec3(-40, 0, 0));  // out of reach
    RunFor(0.5);
    ASSERT_NE(guai->animator, nullptr);
    EXPECT_EQ(MonsterState(), "sleep");

    monster->GetTransform().SetPosition(RunnerPosition() + glm::vec3(-15, 0, 0));
    RunFor(0.1);
    EXPECT_EQ(MonsterState(), "wake");
    RunFor(guai->animator->StateLength());
    EXPECT_EQ(MonsterState(), "run");

    monster->GetTransform().SetPosition(RunnerPosition() + glm::vec3(-40, 0, 0));
    // The monster stays awake for RUN_SECONDS after it was last in reach, so the wait goes
    // slightly past that.
    RunFor(Guai::RUN_SECONDS + 0.1);
    EXPECT_EQ(MonsterState(), "sleep") << "back asleep once nobody keeps it awake";

    // With the runner invincible, the collision knocks the monster away and the run goes on;
    // isStart is checked for that below.
    role->isInvincible = 5;
    monster->GetTransform().SetPosition(RunnerPosition());
    RunFor(0.1);
    ASSERT_TRUE(guai->isCollion);
    EXPECT_EQ(MonsterState(), "knocked");
    EXPECT_TRUE(gameMgr->isStart);

    // No frame runs before the next check, so going back to the pool has to reset the clip itself.
    PoolMgr::Ins().RemoveToPool(monster, "M1014");
    EXPECT_EQ(MonsterState(), "sleep") << "a monster back in the pool is asleep, not tumbling";
}

TEST_F(FeelTest, ACarShowsOneLookChosenByItsPlaceAndEveryLookAppearsOnTheRoad) {
    auto road = engine().CreateObject("segment");
    std::set<std::string> seen;
    std::shared_ptr<engine::SceneObject> car;
    std::string firstLook;
    // Thirty cells, enough for each of the three looks to come up at least once. All the cars stay
    // on the one segment, and the look depends on the place within it.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 10; ++column) {
            car = engine().GetTemplates().Instantiate("Game/Scene1/Prefabs/ob3");
            ASSERT_NE(car, nullptr);
            car->SetParent(road.get());
            car->GetTransform().SetLocalPosition(Road::CellPlacements(3, row, column).front());
            auto sign = engine().CreateObject("sign");  // a child that is no look stays as it is
            sign->SetParent(car.get());
            engine().RunFrame();
            EXPECT_TRUE(sign->ActiveSelf());
            // Collects the visible children except the sign, which must stay visible but is no
            // look. Exactly one look may remain.
            std::vector<std::string> shown;
            for (const auto& child : car->Children()) {
                if (child->ActiveSelf() && child != sign) shown.push_back(child->Name());
            }
            ASSERT_EQ(shown.size(), 1u) << row << ", " << column;
            seen.insert(shown.front());
            if (row == 0 && column == 0) firstLook = shown.front();
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"saloon", "taxi", "van"}));

    // Taken from the pool into another cell, a car shows that cell's look.
    car->SetActive(false);
    car->GetTransform().SetLocalPosition(Road::CellPlacements(3, 0, 0).front());
    // The car comes from the last cell, row 2 and column 9. It must change to the look of cell 0,
    // 0 on being switched on, as no frame runs before the check.
    car->SetActive(true);
    EXPECT_TRUE(car->FindChild(firstLook)->ActiveSelf());
}

}  // namespace
