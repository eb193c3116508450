// Pick-ups and hazards against the runner model on its floor, with the run manager running.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "run/coin.h"
#include "run/guai.h"
#include "run/hazards.h"
#include "run/pool_mgr.h"
#include "run/power_ups.h"
#include "runner_fixture.h"

namespace {

using namespace parkour;

// Places items on or near the runner model, lets the engine run, and reads what the contacts
// changed in the run manager, the role, the sounds and the log. Sounds are counted from before the
// step, since the contact raises them during it. Power-ups and hazards each share one test body
// over a table of kinds, whose factories receive the fixture so that they can place their item.
// The coin effects and returned road objects go through the PoolMgr singleton, so some tests look
// there for what came back.
class PickupTest : public runner_testing::RunnerTest {
public:
    std::shared_ptr<GameMgr> gameMgr;
    std::vector<ParkourInfo> fails;

    void SetUp() override {
        RunnerTest::SetUp();
        gameMgr = StartedGameMgr();
        // Every call adds an entry, so a test can tell one failure from two and not merely see
        // that the run failed.
        gameMgr->onShowFail = [this](const ParkourInfo& info) { fails.push_back(info); };
    }
    /// Long enough for a physics step (a frame is shorter than one), whose contacts are
    /// delivered before that frame's per-frame hooks.
    void Step() { RunFor(0.025); }
    /// Where an item touches the runner's body (its capsule's centre).
    glm::vec3 AtRunner() const { return RunnerPosition() + glm::vec3(0, 0.275f, 0); }
};

TEST_F(PickupTest, CoinCountsOnceShowsThePickUpEffectAndHides) {
    auto audio = Count(EventConfig::GET_COIN_AUDIO);
    auto coin = Item<Coin>(AtRunner(), 0.2f, "Coin");
    Step();
    EXPECT_EQ(gameMgr->glod, 1);
    EXPECT_EQ(*audio, 1);
    EXPECT_FALSE(coin->Object().ActiveSelf());

    // The pick-up effect hangs on the runner for 0.4 s, then goes back to the coin pool.
    ASSERT_EQ(runnerObject->Children().size() > 0, true);
    auto& pool = PoolMgr::Ins().coinPool;
    // An empty pool here means the effect is still out on the runner; the wait below takes it to
    // 0.475 s in all, just past its 0.4 s.
    EXPECT_TRUE(pool.empty());
    RunFor(0.45);
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_FALSE(pool.back()->ActiveSelf());
    // The hidden coin still lies at the runner, yet the extra 0.45 s must not count it again.
    EXPECT_EQ(gameMgr->glod, 1);
}

TEST_F(PickupTest, HidingTheRunnerGivesItsCoinEffectsBack) {
    role->OnCoin();
    role->OnCoin();
    // No frame runs after this, so both effects have to come back within SetActive itself and not
    // when their time is up.
    runnerObject->SetActive(false);
    EXPECT_EQ(PoolMgr::Ins().coinPool.size(), 2u);
}

TEST_F(PickupTest, MagnetLooksOnlyAtTheCoinLayer) {
    // This is the spot from which MagnetPullsOnlyCoinsAheadWithinReach sees a coin pulled, but
    // here no "Coin" layer is given.
    auto stray = Item<Coin>(RunnerPosition() + glm::vec3(-2.5f, 0.2f, 0.6f));
    role->OnMagnet();
    Step();
    EXPECT_FALSE(stray->isFly);
}

TEST_F(PickupTest, FlyingCoinIsCountedOnceAndLandsCleared) {
    auto coin = Item<Coin>(RunnerPosition() + glm::vec3(-2.5f, 1.0f, 0.6f), 0.2f, "Coin");
    // Set by hand, so the flight and the landing are tested without the magnet.
    coin->isFly = true;
    RunFor(1.0);
    EXPECT_FALSE(coin->Object().ActiveSelf());
    // A flag left on would send the coin flying again on its next use.
    EXPECT_FALSE(coin->isFly);
    EXPECT_EQ(gameMgr->glod, 1);
}

TEST_F(PickupTest, MagnetPullsOnlyCoinsAheadWithinReach) {
    auto ahead = Item<Coin>(RunnerPosition() + glm::vec3(-2.5f, 0.2f, 0.6f), 0.2f, "Coin");
    auto beside = Item<Coin>(RunnerPosition() + glm::vec3(-0.5f, 0.2f, 0.6f), 0.2f, "Coin");
    auto far = Item<Coin>(RunnerPosition() + glm::vec3(-6.0f, 0.2f, 0.0f), 0.2f, "Coin");
    role->OnMagnet();
    Step();
    EXPECT_TRUE(ahead->isFly);
    EXPECT_FALSE(beside->isFly);
    EXPECT_FALSE(far->isFly);
}

TEST_F(PickupTest, ContactsFromAnythingButTheRunnerAreIgnored) {
    auto coin = Item<Coin>({0, 5, 0}, 0.3f, "Coin");
    auto car = Item<Car>({0, 5, 0}, 0.3f);
    auto other = engine().CreateObject("ball");
    other->GetTransform().SetPosition({0, 5, 0});
    // Without gravity the ball stays at the height of the coin and the car for the whole step.
    other->AddComponent<engine::RigidBody>()->gravity = false;
    other->AddComponent<engine::SphereCollider>();
    Step();
    EXPECT_TRUE(coin->Object().ActiveSelf());
    EXPECT_EQ(gameMgr->glod, 0);
    EXPECT_TRUE(gameMgr->isStart);
    EXPECT_TRUE(fails.empty());
}

// The look spins; the object with the trigger never turns, so the spin cannot change a pick-up.
TEST_F(PickupTest, ACoinsLookSpinsWhileItsTriggerStaysUnturned) {
    // Five units up, the coin is out of the runner's way and is not picked up during the half
    // second.
    auto coin = Item<Coin>({0, 5, 0}, 0.2f, "Coin");
    auto look = engine().CreateObject("face", &coin->Object());
    RunFor(0.5);
    const glm::vec3 forward = look->GetTransform().Forward();
    // The yaw comes from the forward vector's x over z. Half a second gives 80 * 0.5 = 40 degrees,
    // and the tolerance of 1 degree allows for 0.0125 s of timing.
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 40.0f, 1.0f);  // 80 degrees a second
    // glm takes w first, so this is the identity. The exact comparison holds only while nothing
    // writes a rotation to the trigger's object.
    EXPECT_EQ(coin->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

// The item is made by a function because it needs the scene of the running test, which does not
// exist yet when the table is built.
struct PowerUpCase {
    const char* name;
    std::function<std::shared_ptr<RoadItem>(PickupTest&)> make;
    const char* audio;
    std::function<bool(const Role&)> given;
};

class PowerUpTest : public PickupTest, public ::testing::WithParamInterface<PowerUpCase> {};

TEST_P(PowerUpTest, RaisesItsSoundGivesItsPowerAndHides) {
    const auto& c = GetParam();
    auto audio = Count(c.audio);
    auto item = c.make(*this);
    Step();
    EXPECT_EQ(*audio, 1) << c.name;
    EXPECT_TRUE(c.given(*role)) << c.name;
    EXPECT_FALSE(item->Object().ActiveSelf()) << c.name;
}

// Three rows expect exactly 9 after a single step, so a power that had already begun to run down
// would fail; the spring sets a flag instead.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PowerUpTest,
    ::testing::Values(
        PowerUpCase{"magnet", [](PickupTest& t) { return t.Item<Magnet>(t.AtRunner()); }, EventConfig::magnet_AUDIO,
                    [](const Role& r) { return r.canMagnet == 9; }},
        PowerUpCase{"invincible", [](PickupTest& t) { return t.Item<Invincible>(t.AtRunner()); },
                    EventConfig::INVINCIBLE_AUDIO, [](const Role& r) { return r.isInvincible == 9; }},
        PowerUpCase{"spring", [](PickupTest& t) { return t.Item<Spring>(t.AtRunner()); }, EventConfig::spring_AUDIO,
                    [](const Role& r) { return r.isBigJump; }},
        // The acceleration pick-up has no sound of its own.
        PowerUpCase{"accelerate", [](PickupTest& t) { return t.Item<Accelerate>(t.AtRunner()); },
                    EventConfig::INVINCIBLE_AUDIO, [](const Role& r) { return r.isAccelerate == 9; }}));

// The position is a parameter so that one test can place two hazards of a kind; line is the error
// text logged on contact.
struct HazardCase {
    const char* name;
    std::function<std::shared_ptr<RoadItem>(PickupTest&, glm::vec3)> make;
    const char* audio;
    const char* line;
};

class HazardTest : public PickupTest, public ::testing::WithParamInterface<HazardCase> {};

TEST_P(HazardTest, FailsTheRunOnceEvenWhenTwoAreTouchedTogether) {
    const auto& c = GetParam();
    auto audio = Count(c.audio);
    c.make(*this, AtRunner());
    // Only 0.1 higher than the first, so both touch the body in the same step.
    c.make(*this, AtRunner() + glm::vec3(0, 0.1f, 0));
    Step();
    EXPECT_FALSE(gameMgr->isStart);
    ASSERT_EQ(fails.size(), 1u) << c.name;
    EXPECT_EQ(fails[0].type, 0);
    // Each contact sounds, but the first one ends the run, so the second reports no further
    // failure: two sounds against one entry in fails.
    EXPECT_EQ(*audio, 2) << c.name;
    EXPECT_TRUE(log.HasError({c.line})) << c.name;
    EXPECT_EQ(role->animator->GetInteger("fail"), 1);
}

TEST_P(HazardTest, IsKnockedAwayByAnInvincibleRunnerAndTheRunGoesOn) {
    const auto& c = GetParam();
    role->isInvincible = 1;
    auto hazard = c.make(*this, AtRunner());
    // Copied before the step, because the knock moves the hazard.
    const glm::vec3 start = hazard->GetTransform().Position();
    Step();
    RunFor(0.5);
    EXPECT_TRUE(hazard->Object().ActiveSelf()) << c.name;
    EXPECT_GT(hazard->GetTransform().Position().y, start.y) << c.name;  // flying off
    // The hazard is still shown 0.525 s after being placed and must be hidden by 1.125 s.
    RunFor(0.6);
    EXPECT_FALSE(hazard->Object().ActiveSelf()) << c.name;
    EXPECT_TRUE(gameMgr->isStart);
    EXPECT_TRUE(fails.empty());
    EXPECT_FALSE(log.HasError({c.line}));
}

// The log texts have two spaces before GameFail and must match what the hazards write.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HazardTest,
    ::testing::Values(HazardCase{"car", [](PickupTest& t, glm::vec3 at) { return t.Item<Car>(at); },
                                 EventConfig::car_AUDIO, "Car  GameFail"},
                      HazardCase{"jump barrier", [](PickupTest& t, glm::vec3 at) { return t.Item<JumpIndicator>(at); },
                                 EventConfig::jumpIndicator_AUDIO, "JumpIndicator  GameFail"},
                      HazardCase{"monster", [](PickupTest& t, glm::vec3 at) { return t.Item<Guai>(at, 0.2f, "Guai"); },
                                 EventConfig::GUAI_AUDIO, "Guai  GameFail"}));

TEST_F(PickupTest, AfterTheRunEndedAHazardOnlySoundsAndLogs) {
    // The run is ended before the car is placed, so the contact itself finds it already over.
    gameMgr->isStart = false;
    auto audio = Count(EventConfig::car_AUDIO);
    Item<Car>(AtRunner());
    Step();
    EXPECT_EQ(*audio, 1);
    EXPECT_TRUE(log.HasError({"Car  GameFail"}));
    EXPECT_TRUE(fails.empty());
}

TEST_F(PickupTest, KnockedAwayHazardStaysHarmlessWhenInvincibilityEnds) {
    role->isInvincible = 1;
    auto car = Item<Car>(AtRunner(), 0.6f);
    Step();
    ASSERT_TRUE(car->isCollion);
    // With the power gone, only the car's having been hit already can keep the second contact from
    // failing the run.
    role->isInvincible = 0;
    runnerObject->SetActive(false);  // leaves and re-enters the car's trigger
    runnerObject->SetActive(true);
    Step();
    EXPECT_TRUE(gameMgr->isStart);
}

TEST_F(PickupTest, MonsterRunsWhileInReachAndAheadThenStopsTwoSecondsLater) {
    // One monster stands 15 ahead and the other 3 behind, so the second is near enough but on the
    // wrong side.
    auto guai = Item<Guai>(RunnerPosition() + glm::vec3(-15, 0.4f, 0), 0.2f, "Guai");
    auto behind = Item<Guai>(RunnerPosition() + glm::vec3(3, 0.4f, 0), 0.2f, "Guai");
    Step();
    EXPECT_TRUE(guai->isRun);
    EXPECT_FALSE(behind->isRun);
    EXPECT_FLOAT_EQ(guai->GetTransform().LocalPosition().y, 0.0f);  // put on the road

    // A yaw of 90 degrees turns forward from +z to +x, which is towards the runner from a place
    // ahead of it.
    guai->GetTransform().SetEulerAngles({0, 90, 0});  // facing the runner, as on the road
    const float startX = guai->GetTransform().Position().x;
    RunFor(1.0);  // woken every frame
    EXPECT_TRUE(guai->isRun);
    // Six units in a second takes the monster from 15 ahead to about 9, so it is still ahead and
    // still being woken.
    EXPECT_NEAR(guai->GetTransform().Position().x - startX, 6.0f, 0.2f);
    guai->GetTransform().SetPosition(RunnerPosition() + glm::vec3(-40, 0, 0));  // out of reach, even running 2 s
    // The two seconds count from the last waking, so 1.9 s falls just short of them and the
    // further 0.2 s passes them.
    RunFor(1.9);
    EXPECT_TRUE(guai->isRun);
    RunFor(0.2);
    EXPECT_FALSE(guai->isRun);
}

TEST_F(PickupTest, ReturnedObjectsComeBackCleanByComponentKind) {
    auto& pools = PoolMgr::Ins();
    // The heights differ so that the items touch neither one another nor the runner.
    auto coin = Item<Coin>({0, 5, 0});
    auto car = Item<Car>({0, 6, 0});
    auto barrier = Item<JumpIndicator>({0, 7, 0});
    auto guai = Item<Guai>({0, 8, 0});
    coin->isFly = true;
    car->isCollion = true;
    barrier->isCollion = true;
    guai->isRun = true;
    guai->isCollion = true;
    // Keys that are not the base template names: variants reset the same way.
    pools.RemoveToPool(coin->Object().Shared(), "ob4_gold");
    pools.RemoveToPool(car->Object().Shared(), "ob3_bus");
    pools.RemoveToPool(barrier->Object().Shared(), "ob1b");
    pools.RemoveToPool(guai->Object().Shared(), "M1015");
    // No frame has run since the return, so the flags must be cleared by RemoveToPool itself.
    EXPECT_FALSE(coin->isFly);
    EXPECT_FALSE(car->isCollion);
    EXPECT_FALSE(barrier->isCollion);
    EXPECT_FALSE(guai->isRun);
    EXPECT_FALSE(guai->isCollion);
}

TEST_F(PickupTest, DistanceGrowsOnePointSixPerSecondWhileInvincible) {
    role->OnInvincible();
    RunFor(1.0);
    // At this rate the tolerance of 0.03 is about 0.019 s of play, a little over one frame at 60 a
    // second.
    EXPECT_NEAR(gameMgr->dis, 1.6f, 0.03f);
}

TEST_F(PickupTest, MissingRunnerModelIsLoggedAndTheCallerGoesOn) {
    EXPECT_EQ(PoolMgr::Ins().CreateRoleFromPoll("M9S9"), nullptr);
    EXPECT_TRUE(log.HasError({"role M9S9 is null! "}));
    EXPECT_TRUE(log.HasError({"resource not found: Game/Role/M9S9"}));
    // A failed request must not spoil the next one for a model that exists.
    EXPECT_NE(PoolMgr::Ins().CreateRoleFromPoll("M1S0"), nullptr);
}

}  // namespace
