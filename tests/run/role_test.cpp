// The runner: lanes, jumps, springs, power-up countdowns, its model and its state dump.
#include <gtest/gtest.h>

#include <cmath>

#include "data/json_config.h"
#include "data/url_util.h"
#include "engine/animator.h"
#include "runner_fixture.h"
#include "run/runner_dump.h"
#include "ui/timers.h"

namespace {

using runner_testing::RunnerTest;
using parkour::Role;

// Drives one runner through its public actions and checks flags, position, sounds, effects and
// animator as game time passes. An action such as RoleLeft or OnMagnet changes its flag or counter
// at once, and frames run by RunFor then carry the move, jump or countdown to its end. Most timing
// checks therefore look just before and just after a limit. Power-up countdowns live in the shared
// ui::Timers, keyed by the runner and the countdown method. Spring forces are measured by stepping
// the physics directly.
class RoleTest : public RunnerTest {};

// currentRoad is -1, 0 or 1 from left to right. A refused request changes neither lane nor sound
// count, so the three sounds at the end are the one accepted move to the left and the two to the
// right.
TEST_F(RoleTest, LaneChangesAreBlockedWhileChangingAndAtTheEdges) {
    role->RoleLeft();
    EXPECT_EQ(role->currentRoad, -1);
    EXPECT_FALSE(role->canMove);
    role->RoleLeft();  // still changing
    role->RoleRight();
    EXPECT_EQ(role->currentRoad, -1);
    EXPECT_EQ(Heard("effect play Audio/move"), 1);

    // The extra 0.02 s carries the clock past the end of the change, when canMove comes back.
    RunFor(Role::LANE_CHANGE_SECONDS + 0.02);
    EXPECT_TRUE(role->canMove);
    EXPECT_FALSE(role->isLeft);
    role->RoleLeft();  // already in the left lane: nothing, not even a sound
    EXPECT_EQ(role->currentRoad, -1);
    EXPECT_EQ(Heard("effect play Audio/move"), 1);

    role->RoleRight();
    RunFor(0.25);
    role->RoleRight();
    RunFor(0.25);
    EXPECT_EQ(role->currentRoad, 1);
    role->RoleRight();
    EXPECT_EQ(role->currentRoad, 1);
    EXPECT_EQ(Heard("effect play Audio/move"), 3);
}

TEST_F(RoleTest, LaneChangeApproachesTheLaneAndLeavingTheLeftLaneTargetsTheCentre) {
    role->RoleLeft();
    RunFor(0.25);
    const float left = RunnerPosition().z;
    EXPECT_LT(left, -0.5f);
    EXPECT_GT(left, -0.6f);  // an approach that stops with the change, not a slide onto the lane

    // Starting from the left lane, the approach again stops a little short of its target, hence
    // the wide tolerance of 0.06 around 0.
    role->RoleRight();
    RunFor(0.25);
    EXPECT_NEAR(RunnerPosition().z, 0.0f, 0.06f);  // the centre, not rightPos
}

// Moving and jumping are blocked by separate flags, so a lane change may start mid-jump and does
// not end the jump.
TEST_F(RoleTest, LaneChangeWorksInTheAir) {
    role->RoleJump();
    RunFor(0.1);
    role->RoleLeft();
    EXPECT_EQ(role->currentRoad, -1);
    EXPECT_TRUE(role->isJump);
}

TEST_F(RoleTest, JumpClearsAboutThreeQuartersOfAMetreAndLandsWhenItEnds) {
    role->RoleJump();
    EXPECT_FALSE(role->canJump);
    EXPECT_TRUE(role->isJump);
    EXPECT_EQ(Heard("effect play Audio/jump"), 1);
    role->RoleJump();  // refused while jumping
    EXPECT_EQ(Heard("effect play Audio/jump"), 1);

    // Follows the height frame by frame until 0.05 s before the jump ends. From the floor at -2.4,
    // the highest point must lie near -1.624.
    float peak = kRoadY;
    const double end = engine().GetClock().Time() + Role::JUMP_SECONDS - 0.05;
    while (engine().GetClock().Time() < end) {
        engine().RunFrame();
        peak = std::max(peak, RunnerPosition().y);
    }
    EXPECT_NEAR(peak - kRoadY, 0.776f, 0.05f);
    // Takes the clock about 0.05 s past the end of the jump, when the runner must be back on the
    // floor with both flags reset.
    RunFor(0.1);
    EXPECT_TRUE(role->canJump);
    EXPECT_FALSE(role->isJump);
    EXPECT_NEAR(RunnerPosition().y, kRoadY, 0.01f);
}

// inJump and fallSpeed are alternatives: at most one of them is set in a case, and a case with
// neither starts from standing.
struct SpringCase {
    const char* name;
    bool inJump;
    float fallSpeed;  // set before the spring, without a jump
    float factor;
};

// Takes WithParamInterface rather than TestWithParam because RoleTest already brings in the
// ::testing::Test base, and a second one would make it ambiguous.
class SpringTest : public RoleTest, public ::testing::WithParamInterface<SpringCase> {};

TEST_P(SpringTest, PushesWithTheFactorOfTheRunnersMotion) {
    const SpringCase& c = GetParam();
    if (c.inJump) {
        role->RoleJump();
        RunFor(0.1);
    }
    if (c.fallSpeed > 0) {
        // Lifts the runner 2.4 above the floor, so that the ground does not stop the fall being
        // set up.
        runnerObject->GetTransform().SetPosition({6.5f, 0.0f, 0.0f});
        role->rigidbody->SetVelocity({0, -c.fallSpeed, 0});
    }
    const float before = role->rigidbody->Velocity().y;
    role->OnBigJump();
    // One direct physics step, not a frame, keeps a single 0.02 s step between the two velocity
    // readings.
    physics().Step();
    const float gravityStep = 9.81f * 0.02f;
    // Gravity takes 0.1962 off the velocity during the step, so it is added back to leave the push
    // alone. Dividing by jumpSpeed * 0.02 gives the factor; a falling runner that starts at -1
    // must end the step at -1 + 2 * jumpSpeed * 0.02 - 0.1962.
    const float pushed = role->rigidbody->Velocity().y - before + gravityStep;
    EXPECT_NEAR(pushed / (role->jumpSpeed * 0.02f), c.factor, 1e-3) << c.name;
    EXPECT_TRUE(role->isBigJump);
    EXPECT_FALSE(role->canJump);
    ASSERT_NE(role->fxTanhuang, nullptr);
    EXPECT_EQ(role->fxTanhuang->Parent(), runnerObject.get());
    EXPECT_TRUE(role->fxTanhuang->ActiveSelf());
}

// No name generator is given, so the cases are numbered 0 to 2 and the name printed with a failed
// factor tells them apart.
INSTANTIATE_TEST_SUITE_P(Factors, SpringTest,
                         ::testing::Values(SpringCase{"standing", false, 0, 1.5f},
                                           SpringCase{"in a jump", true, 0, 1.2f},
                                           SpringCase{"falling", false, 1.0f, 2.0f}));

// The two checks stand 0.05 s either side of the limit. A big jump counts as being powered while
// it lasts.
TEST_F(RoleTest, BigJumpLastsItsTimeThenHidesItsEffect) {
    role->OnBigJump();
    RunFor(Role::BIG_JUMP_SECONDS - 0.05);
    EXPECT_TRUE(role->isBigJump);
    EXPECT_TRUE(role->IsPowered());
    RunFor(0.1);
    EXPECT_FALSE(role->isBigJump);
    EXPECT_TRUE(role->canJump);
    EXPECT_FALSE(role->fxTanhuang->ActiveSelf());
}

// Member pointers let one test body run the same sequence on each power-up.
struct PowerCase {
    const char* name;
    void (Role::*pickUp)();
    int Role::*counter;
    void (Role::*countdown)();
    std::shared_ptr<engine::SceneObject> Role::*fx;  // nullptr: none
};

class PowerTest : public RoleTest, public ::testing::WithParamInterface<PowerCase> {};

// The counter starts at 9 and drops by one a second, so 5 s leave 4. Picking up again sets 9, and
// one more second must give 8; a second timer running beside the first would give 7. Reaching 0
// does not end the countdown: the effect stays on until the next tick, ten seconds after the last
// pick-up.
TEST_P(PowerTest, PickingUpAgainResetsTheCounterOnOneTimer) {
    const PowerCase& c = GetParam();
    auto& timers = context().Single<ui::Timers>();
    (role.get()->*c.pickUp)();
    EXPECT_EQ(role.get()->*c.counter, 9) << c.name;
    EXPECT_TRUE(timers.Exists(role.get(), c.countdown));
    RunFor(5.0);
    EXPECT_EQ(role.get()->*c.counter, 4) << c.name;

    (role.get()->*c.pickUp)();
    EXPECT_EQ(role.get()->*c.counter, 9) << c.name;  // re-set, not 13
    RunFor(1.0);
    EXPECT_EQ(role.get()->*c.counter, 8) << c.name;  // one timer: one step a second

    RunFor(8.0);  // 9 s after the second pick-up
    EXPECT_EQ(role.get()->*c.counter, 0) << c.name;
    // A null member pointer marks a power-up without an effect and must not be applied to the
    // role.
    if (c.fx) {
        EXPECT_TRUE((role.get()->*c.fx)->ActiveSelf()) << c.name;
    }
    RunFor(1.0);  // the tick after reaching 0 removes the timer and hides the effect
    EXPECT_FALSE(timers.Exists(role.get(), c.countdown)) << c.name;
    if (c.fx) {
        EXPECT_FALSE((role.get()->*c.fx)->ActiveSelf()) << c.name;
        EXPECT_EQ((role.get()->*c.fx)->Parent(), runnerObject.get());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counters, PowerTest,
    ::testing::Values(
        PowerCase{"invincible", &Role::OnInvincible, &Role::isInvincible, &Role::CountDownInvincible, &Role::fxWudi},
        PowerCase{"magnet", &Role::OnMagnet, &Role::canMagnet, &Role::CountDownMagnet, &Role::fxCitie},
        PowerCase{"accelerate", &Role::OnAccelerate, &Role::isAccelerate, &Role::CountDownAccelerate, nullptr}));

TEST_F(RoleTest, ResurrectionShortensARunningInvincibility) {
    role->OnInvincible();
    RunFor(2.0);
    // After 2 s the counter stands at 7. Resurrection overwrites it with 3 rather than keeping the
    // larger value.
    role->OnResurrection();
    EXPECT_EQ(role->isInvincible, 3);
    RunFor(3.0);
    EXPECT_EQ(role->isInvincible, 0);
}

TEST_F(RoleTest, PoweredAnimationSpeedDependsOnTheRolesRunFlag) {
    role->actorConfig.run_speed = 1.1f;
    role->actorConfig.isRun = 0;
    engine().RunFrame();
    EXPECT_FLOAT_EQ(role->animator->Speed(), 1.1f);
    role->OnInvincible();
    role->OnAccelerate();
    engine().RunFrame();
    EXPECT_FLOAT_EQ(role->animator->Speed(), 1.1f);  // kept
    // The flag is read anew in each frame, so turning it on during a power-up takes effect without
    // another pick-up.
    role->actorConfig.isRun = 1;
    engine().RunFrame();
    EXPECT_FLOAT_EQ(role->animator->Speed(), 1.6f);
}

TEST_F(RoleTest, JumpSlowsTheRunCycleWithoutAPowerUp) {
    role->RoleJump();
    engine().RunFrame();
    EXPECT_FLOAT_EQ(role->animator->Speed(), 0.2f);
}

TEST_F(RoleTest, FallGuardPutsTheRunnerBackAndPreviewModeDoesNothing) {
    runnerObject->GetTransform().SetPosition({6.5f, -3.5f, 0.3f});
    // Without a floor, the fall guard alone can raise the runner. It restores the height and keeps
    // z at 0.3.
    physics().SetGroundHeight(std::nullopt);
    engine().RunFrame();
    EXPECT_NEAR(RunnerPosition().y, -2.38f, 0.02f);
    EXPECT_FLOAT_EQ(RunnerPosition().z, 0.3f);

    role->isUI = true;
    // With gravity off and the velocity cleared, nothing but the guard could move the runner, so
    // the height can be compared exactly.
    role->rigidbody->gravity = false;
    role->rigidbody->SetVelocity({0, 0, 0});
    runnerObject->GetTransform().SetPosition({6.5f, -3.5f, 0.3f});
    engine().RunFrame();
    EXPECT_FLOAT_EQ(RunnerPosition().y, -3.5f);
}

TEST_F(RoleTest, ReSetPutsTheRunnerAndCameraAtTheStartAndClearsPowerUps) {
    auto camera = engine().GetTemplates().Instantiate("Game/Scene1/Prefabs/MainCamera");
    ASSERT_NE(camera, nullptr);
    role->OnMagnet();
    role->OnInvincible();
    role->RoleLeft();
    // Half a second lets the lane change finish but is shorter than a countdown tick, so both
    // power-ups are still running at the reset.
    RunFor(0.5);
    camera->GetTransform().SetPosition({0, 0, 0});

    role->ReSet();
    EXPECT_EQ(RunnerPosition(), glm::vec3(6.5f, -2.4f, 0));
    EXPECT_EQ(camera->GetTransform().Position(), glm::vec3(9.06f, -1.16f, 0));
    EXPECT_EQ(role->currentRoad, 0);
    EXPECT_EQ(role->canMagnet, 0);
    EXPECT_EQ(role->isInvincible, 0);
    EXPECT_FALSE(role->fxCitie->ActiveSelf());
    EXPECT_TRUE(role->fxWudi->ActiveSelf());  // its countdown hides it at the next tick
    // The countdown's next tick finds the counter at 0, which is the case that removes the timer
    // and hides the effect.
    RunFor(1.0);
    EXPECT_FALSE(role->fxWudi->ActiveSelf());
}

TEST_F(RoleTest, HidingTheRunnerMidJumpLeavesItFreeToMoveAndJump) {
    role->RoleJump();
    role->RoleLeft();
    // No frame runs between the two calls, so neither move can finish by itself; hiding and
    // showing must restore the flags, or the runner would stay blocked.
    runnerObject->SetActive(false);
    runnerObject->SetActive(true);
    EXPECT_TRUE(role->canJump);
    EXPECT_TRUE(role->canMove);
    EXPECT_FALSE(role->isJump);
}

TEST_F(RoleTest, PreviewPosesOneSecondAfterStartAndThenEveryTenSeconds) {
    role->isUI = true;
    role->UIModel();
    RunFor(1.0);
    EXPECT_TRUE(role->animator->GetBool("isPos"));
    RunFor(0.6);
    EXPECT_FALSE(role->animator->GetBool("isPos"));
    RunFor(8.8);  // 10.4 s: not yet
    EXPECT_FALSE(role->animator->GetBool("isPos"));
    RunFor(0.7);  // 11.1 s: ten seconds after the first pose
    EXPECT_TRUE(role->animator->GetBool("isPos"));
    role->RemovePos();
    RunFor(0.6);
    RunFor(10.0);
    EXPECT_FALSE(role->animator->GetBool("isPos"));
}

TEST_F(RoleTest, EveryRoleAndSkinOfTheTablesHasAModel) {
    const auto* skins = parkour::JsonConfig::GameActorSkinConfigs();
    ASSERT_NE(skins, nullptr);
    ASSERT_FALSE(skins->empty());
    for (const auto& skin : *skins) {
        // Actor 1 with skin 0 gives "M1S0", the model the fixture installs.
        std::string name = "M";  // built by appending: GCC 12 misreads "M" + to_string(...) at -O3
        name += std::to_string(skin.actor_id);
        name += 'S';
        name += std::to_string(skin.skin_id);
        auto model = engine().GetTemplates().Instantiate(parkour::UrlUtil::GetRolebUrl(name));
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->Name(), name);
        EXPECT_EQ(model->Tag(), "Role");
        auto runner = model->GetComponent<Role>();
        ASSERT_NE(runner, nullptr) << name;
        EXPECT_NE(runner->rigidbody, nullptr) << name;
        EXPECT_NE(runner->collider, nullptr) << name;
        ASSERT_NE(runner->animator, nullptr) << name;
        EXPECT_EQ(runner->animator->CurrentState(), "f_Idle") << name;
        // These calls have no result to check here; a parameter missing from the controller shows
        // up in the error count after the loop.
        runner->animator->SetBool("isRun", true);
        runner->animator->SetInteger("fail", 1);
        runner->animator->SetBool("isPos", false);
        model->Destroy();
    }
    EXPECT_EQ(log.ErrorCount(), 0u);  // a parameter the controller lacks would be logged
}

TEST_F(RoleTest, EveryEffectTemplateLoads) {
    for (const char* fx : {"Buff_wudi", "Buff_citie", "Buff_tanhuang", "buff_chijinbi"}) {
        EXPECT_NE(role->CreateFx(fx), nullptr) << fx;
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(RoleTest, DumpShowsTheRunnersState) {
    role->RoleLeft();
    role->OnMagnet();
    // Taken before a frame runs, so the lane change is still under way and canMove is false while
    // currentRoad already names the new lane.
    const auto dump = parkour::DumpRunner(role.get());
    EXPECT_EQ(dump["model"], "M1S0");
    EXPECT_EQ(dump["currentRoad"], -1);
    EXPECT_EQ(dump["canMagnet"], 9);
    EXPECT_EQ(dump["canMove"], false);
    EXPECT_EQ(dump["position"].size(), 3u);
    // Without a runner the dump is a JSON null, not an object with empty fields.
    EXPECT_TRUE(parkour::DumpRunner(nullptr).is_null());
}

}  // namespace
