// Pausing a run when the window loses focus or is minimised, from the window and the driver.

#include <gmock/gmock.h>

#include <sstream>

#include "driver/script_driver.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run_screens_fixture.h"
#include "screens/focus_pause.h"
#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "ui/page_controller.h"

namespace {

using parkour::FocusPause;
using parkour::ParkourFailView;
using parkour::ParkourView;
using parkour::WindowChange;

// The helpers share one running scene per test. The inherited sounds list grows from the start of
// the run, so the counts below include the run's own opening music.
class FocusPauseTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<ParkourView> Run() {
        BuildScene();
        auto view = mgr().showNextView<ParkourView>();
        engine().RunFrame();
        Seconds(1);
        return view;
    }
    FocusPause& pause() { return context().Single<FocusPause>(); }
    // Null stands both for a page that was never opened and for one that is hidden. Callers that
    // dereference the result must therefore have opened the page first.
    std::shared_ptr<ParkourFailView> Result() {
        auto result = mgr().findView<ParkourFailView>();
        return result && result->IsShown() ? result : nullptr;
    }
    // Matches the whole string, so counting "background play Audio/bg" leaves out "background play
    // Audio/bg1", the main screen's music.
    std::size_t Count(const std::string& sound) const {
        return static_cast<std::size_t>(std::count(sounds.begin(), sounds.end(), sound));
    }
};

// Kept apart from the plain fixture so that only the test below runs once per window change; the
// TEST_F cases take no parameter.
class FocusPauseChangeTest : public FocusPauseTest, public testing::WithParamInterface<WindowChange> {};

TEST_P(FocusPauseChangeTest, FocusLossOrMinimiseStopsTheRunOnThePausePageAndHoldsTheMusic) {
    auto view = Run();
    ASSERT_TRUE(pause().OnWindowChange(GetParam()));
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_FALSE(gameMgr().isStart);
    auto result = Result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->controller->SelectedIndex(), ParkourFailView::PAGE_PAUSE);
    EXPECT_EQ(result->info.distance, view->distance);
    // Being the last entry also shows that no other sound followed the pause.
    EXPECT_EQ(sounds.back(), "background pause Audio/bg");

    // Read after the frame that stopped the run, so exact equality holds over the next three
    // seconds; an earlier reading could miss that frame's travel.
    const float dis = gameMgr().dis;
    const auto position = runner()->Object().GetTransform().LocalPosition();
    Seconds(3);
    EXPECT_EQ(gameMgr().dis, dis) << "nothing moves while paused";
    EXPECT_EQ(runner()->Object().GetTransform().LocalPosition(), position);
    // The one play is from the start of the run: a count of 2 would mean the music was restarted
    // behind the pause page.
    EXPECT_EQ(Count("background play Audio/bg"), 1u) << "no music while paused";
    EXPECT_EQ(Count("background resume Audio/bg"), 0u);
}

// The last argument names each case. Test names must be unique, and the two-way choice calls
// everything but FocusLost "Minimised", so a third value needs a branch of its own.
INSTANTIATE_TEST_SUITE_P(Changes, FocusPauseChangeTest, testing::Values(WindowChange::FocusLost, WindowChange::Minimised),
                         [](const auto& info) { return info.param == WindowChange::FocusLost ? "FocusLost" : "Minimised"; });

TEST_F(FocusPauseTest, ContinuingRunsOnWithTheMusicGoingOnWhereItWasHeld) {
    Run();
    pause().OnWindowChange(WindowChange::FocusLost);
    pause().OnWindowChange(WindowChange::FocusGained);
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_FALSE(gameMgr().isStart) << "regaining focus leaves the choice to the player";
    ASSERT_TRUE(Click(*Result(), "n29"));
    engine().RunFrame();
    EXPECT_TRUE(gameMgr().isStart);
    EXPECT_EQ(Count("background play Audio/bg"), 1u) << "not started again from its beginning";
    EXPECT_EQ(sounds.back(), "background resume Audio/bg");
    const float dis = gameMgr().dis;
    Seconds(1);
    EXPECT_GT(gameMgr().dis, dis);
}

TEST_F(FocusPauseTest, GivingUpLeavesTheMusicToTheMainScreen) {
    Run();
    pause().OnWindowChange(WindowChange::Minimised);
    // No frame runs between the window change and this click: the pause page is already shown when
    // OnWindowChange returns.
    ASSERT_TRUE(Click(*Result(), "n28"));
    Seconds(1);
    EXPECT_EQ(Count("background resume Audio/bg"), 0u) << "the run's music does not come back over the main screen";
    EXPECT_EQ(Count("background play Audio/bg"), 1u);
    EXPECT_EQ(Count("background play Audio/bg1"), 1u);
    EXPECT_FALSE(pause().OnWindowChange(WindowChange::FocusLost)) << "no run on the main screen";
    EXPECT_EQ(Result(), nullptr);
}

TEST_F(FocusPauseTest, NoPauseTwiceNorOverTheFailurePage) {
    Run();
    ASSERT_TRUE(pause().OnWindowChange(WindowChange::FocusLost));
    // Refused although no frame has run since the first change, so two events arriving within one
    // tick pause only once.
    EXPECT_FALSE(pause().OnWindowChange(WindowChange::Minimised)) << "already paused";
    EXPECT_FALSE(pause().OnWindowChange(WindowChange::FocusLost));
    EXPECT_EQ(Count("background pause Audio/bg"), 1u);

    // The failure page: the run ended and its result is open.
    ASSERT_TRUE(Click(*Result(), "n29"));
    // Lets the continue take effect before the flag is cleared by hand, so that the state below is
    // an ended run and not the earlier pause.
    engine().RunFrame();
    gameMgr().isStart = false;
    mgr().showNextPopupView<ParkourFailView>(parkour::ParkourInfo{0, 3, 40});
    EXPECT_FALSE(pause().OnWindowChange(WindowChange::FocusLost));
    // A pause accepted here would have turned the same view to PAGE_PAUSE.
    EXPECT_EQ(Result()->controller->SelectedIndex(), ParkourFailView::PAGE_FAIL);

}

TEST_F(FocusPauseTest, TheDriversWindowCommandFeedsTheSameChanges) {
    Run();
    std::ostringstream out;
    driver::ScriptDriver driver(engine(), out);
    parkour::AddWindowCommands(driver, context());
    std::istringstream script("window focus-gained\nwindow restored\n");
    ASSERT_EQ(driver.Run(script), 0);
    EXPECT_TRUE(gameMgr().isStart);
    std::istringstream lost("window focus-lost\n");
    ASSERT_EQ(driver.Run(lost), 0);
    EXPECT_NE(Result(), nullptr);

    // In turn: no event, an unknown event, and a word too many after the event.
    for (const char* bad : {"window\n", "window blur\n", "window minimise now\n"}) {
        std::istringstream line(bad);
        EXPECT_EQ(driver.Run(line), 2) << bad;
    }
    EXPECT_THAT(out.str(), testing::HasSubstr("unknown window event 'blur'"));
}

}  // namespace
