// The run screen's extras: power-up icons with a ring of their time that blinks at the end, the
// next task's distance near it, and the counters' roll.

#include <gmock/gmock.h>

#include "run/role.h"
#include "run_screens_fixture.h"
#include "screens/parkour_view.h"
#include "screens/run_hud.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"

namespace {

using parkour::GameTaskConfig;
using parkour::NearTaskTarget;
using parkour::ParkourView;
using parkour::PowerTimer;

// A nine-second counter ticking once a second: smooth between ticks, never below the counter's
// last second when a tick comes late; a rise starts a new full time.
TEST(PowerTimerTest, RunsDownSmoothlyBetweenWholeSecondTicksAndRestartsOnARise) {
    PowerTimer timer;
    timer.Track(9, 10.0);
    EXPECT_FLOAT_EQ(timer.Full(), 9);
    EXPECT_FLOAT_EQ(timer.Remaining(10.5), 8.5f);
    EXPECT_FLOAT_EQ(timer.Remaining(12.0), 8.0f) << "the tick is late: held at the counter's last second";
    timer.Track(8, 11.0);
    EXPECT_FLOAT_EQ(timer.Remaining(11.25), 7.75f);
    timer.Track(3, 11.5);  // a revival's three seconds while it ran
    EXPECT_FLOAT_EQ(timer.Full(), 9) << "a drop is not a new start";
    timer.Track(9, 12.0);
    EXPECT_FLOAT_EQ(timer.Full(), 9);
    timer.Track(0, 13.0);
    EXPECT_FALSE(timer.Active());
    EXPECT_FLOAT_EQ(timer.Remaining(13.0), 0);

    PowerTimer jump(false);  // no ticks: the time runs out from the start
    jump.Track(1.6f, 5.0);
    EXPECT_NEAR(jump.Remaining(6.0), 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(jump.Remaining(7.0), 0);
}

TEST(NearTaskTargetTest, TheNextTargetPastTheBestAndThisRunShowsWithinAHundredMetres) {
    const std::vector<GameTaskConfig> tasks = {{.id = 1, .target = 500}, {.id = 2, .target = 500},
                                               {.id = 3, .target = 1000}, {.id = 4, .target = 2000}};
    struct Case {
        int best, run;
        std::optional<int> shown;
    };
    for (const auto& c : {Case{0, 399, std::nullopt}, Case{0, 400, 500}, Case{0, 499, 500}, Case{0, 500, std::nullopt},
                          Case{0, 900, 1000}, Case{600, 450, std::nullopt}, Case{600, 950, 1000},
                          Case{2500, 2450, std::nullopt}}) {
        EXPECT_EQ(NearTaskTarget(tasks, c.best, c.run), c.shown) << c.best << " " << c.run;
    }
}

class RunHudTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<ParkourView> Open() {
        BuildScene();
        auto view = mgr().showNextView<ParkourView>();
        engine().RunFrame();
        return view;
    }
    ui::UiComponent* Slot(ParkourView& view, const char* name) {
        return view.ui->GetChildAs<ui::UiComponent>("powers")->GetChildAs<ui::UiComponent>(name);
    }
    std::string Ring(ParkourView& view, const char* name) {
        return Slot(view, name)->GetChildAs<ui::Loader>("ring")->Url();
    }
};

TEST_F(RunHudTest, ActivePowerUpsShowInTurnWithADrainingRingThatBlinksInItsLastTwoSeconds) {
    auto view = Open();
    EXPECT_FALSE(Slot(*view, "invincible")->Visible());
    EXPECT_FALSE(Slot(*view, "magnet")->Visible());

    runner()->OnMagnet();
    runner()->OnInvincible();
    engine().RunFrame();
    ASSERT_TRUE(Slot(*view, "magnet")->Visible());
    ASSERT_TRUE(Slot(*view, "invincible")->Visible());
    EXPECT_EQ(Slot(*view, "invincible")->Position().x, 0) << "in a fixed order, side by side";
    EXPECT_GT(Slot(*view, "magnet")->Position().x, 0);
    EXPECT_EQ(Ring(*view, "magnet"), "Game/UI/Parkour/ring_24");

    Seconds(4.5);
    EXPECT_EQ(Ring(*view, "magnet"), "Game/UI/Parkour/ring_12") << "half of nine seconds left";
    EXPECT_EQ(Slot(*view, "magnet")->Alpha(), 1.0f);

    // In the last two seconds it blinks: dimmed in some frames, full in others.
    std::set<float> alphas;
    for (int i = 0; i < 30; ++i) {
        Seconds(1.0 / 30);
        if (runner()->canMagnet > 0 && runner()->canMagnet <= 2) alphas.insert(Slot(*view, "magnet")->Alpha());
    }
    Seconds(3.2);
    for (int i = 0; i < 30 && runner()->canMagnet > 0; ++i) {
        Seconds(1.0 / 30);
        alphas.insert(Slot(*view, "magnet")->Alpha());
    }
    EXPECT_THAT(alphas, testing::Contains(1.0f));
    EXPECT_THAT(alphas, testing::Contains(testing::Lt(1.0f)));
    Seconds(2);
    EXPECT_FALSE(Slot(*view, "magnet")->Visible()) << "gone with its time";

    // A revival's three seconds of invincibility take the same ring, full at three.
    runner()->OnResurrection();
    engine().RunFrame();
    ASSERT_TRUE(Slot(*view, "invincible")->Visible());
    EXPECT_EQ(Ring(*view, "invincible"), "Game/UI/Parkour/ring_24");
    EXPECT_EQ(Slot(*view, "invincible")->Position().x, 0);
}

// A new coin count drops in and settles where the package put it; the distance rolls only at
// each hundred metres, not at every metre.
TEST_F(RunHudTest, TheCoinCounterRollsAtEachCoinAndTheDistanceAtEachHundredMetres) {
    auto view = Open();
    gameMgr().isStart = false;  // the numbers below, not the run's own
    const float coinsAt = view->glodText->Position().y;
    const float distanceAt = view->distanceText->Position().y;
    view->SetGlod(1);
    view->SetDistance(99);
    engine().RunFrame();
    EXPECT_LT(view->glodText->Position().y, coinsAt);
    EXPECT_EQ(view->distanceText->Position().y, distanceAt);
    view->SetDistance(100);
    engine().RunFrame();
    EXPECT_LT(view->distanceText->Position().y, distanceAt);
    Seconds(0.3);
    EXPECT_EQ(view->glodText->Position().y, coinsAt);
    EXPECT_EQ(view->glodText->Scale(), glm::vec2(1));
    EXPECT_EQ(view->distanceText->Position().y, distanceAt);
}

}  // namespace
