// Keyboard play: the arrow keys and A / D / W steer through the run screen's swipe handlers,
// Escape pauses the run or goes back.

#include <gmock/gmock.h>

#include "engine/input.h"
#include "run_screens_fixture.h"
#include "screens/game_settings.h"
#include "screens/keyboard_play.h"
#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "ui/page_controller.h"

namespace {

using parkour::KeyboardPlay;
using parkour::ParkourFailView;
using parkour::ParkourView;

// Keys travel the whole way from the engine's input queue to the runner, so a test needs
// KeyboardPlay created and frames run before it can expect any effect.
class KeyboardPlayTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<ParkourView> Run() {
        BuildScene();
        // The result is not needed: asking for the object makes sure it exists before the first
        // key arrives.
        context().Single<KeyboardPlay>();
        auto view = mgr().showNextView<ParkourView>();
        engine().RunFrame();
        Seconds(0.5);
        return view;
    }
    /// Down for one frame, then up, as the window reports a tap of the key.
    void Tap(const std::string& key) {
        // Press and release go into separate frames, so the key is seen held for one whole frame
        // before it comes up.
        auto& input = context().Single<engine::Input>();
        input.QueueKey(key, true);
        engine().RunFrame();
        input.QueueKey(key, false);
        engine().RunFrame();
    }
    std::shared_ptr<ParkourFailView> Result() {
        // A view can be found while it is hidden, so one that is not shown is reported as null.
        auto result = mgr().findView<ParkourFailView>();
        return result && result->IsShown() ? result : nullptr;
    }
};

// The road is -1 for left, 0 for the middle where a run starts, and 1 for right.
struct KeyCase {
    const char* key;
    int road;
    bool jumps;
};

// Each key gets its own run starting on road 0, so the expected road is also the size of the step.
class KeyboardSteerTest : public KeyboardPlayTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardSteerTest, AKeySteersAsTheSwipeDoes) {
    Run();
    Tap(GetParam().key);
    EXPECT_EQ(runner()->currentRoad, GetParam().road);
    EXPECT_EQ(runner()->isJump, GetParam().jumps);
}

// The key doubles as the test's name, which works because these names hold only letters;
// GoogleTest allows no spaces or dashes there.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardSteerTest,
                         testing::Values(KeyCase{"left", -1, false}, KeyCase{"a", -1, false},
                                         KeyCase{"right", 1, false}, KeyCase{"d", 1, false},
                                         KeyCase{"up", 0, true}, KeyCase{"w", 0, true}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(KeyboardPlayTest, TheBindingsOfTheSettingsAreTheKeysThatSteer) {
    Run();
    auto& store = context().Single<parkour::GameSettingsStore>();
    auto settings = store.Get();
    // The whole list is replaced, so both the left arrow and A lose the action. The change comes
    // after the run has begun, which shows that the bindings are not fixed at its start.
    settings.keys["left"] = {"j"};
    store.Set(settings);
    Tap("a");
    EXPECT_EQ(runner()->currentRoad, 0) << "a is no longer bound";
    Tap("j");
    EXPECT_EQ(runner()->currentRoad, -1);
}

TEST_F(KeyboardPlayTest, KeysPassTheDeadZoneWhateverTheThresholdButtonsMadeIt) {
    auto view = Run();
    // Both thresholds are changed on the open view, and a key must still move exactly one road and
    // still jump.
    view->moveLM = -9;
    view->jumpLM = 7;
    Tap("right");
    EXPECT_EQ(runner()->currentRoad, 1);
    Tap("w");
    EXPECT_TRUE(runner()->isJump);
}

TEST_F(KeyboardPlayTest, AKeyLeavesAFingerSwipeInProgressItsCommand) {
    auto view = Run();
    view->OnSwipeBegin({100, 100});
    // The key arrives between the finger's begin and move. Had it used up the swipe's one command,
    // the move to the right would leave the runner on road -1 instead of bringing it back to 0.
    Tap("a");
    ASSERT_EQ(runner()->currentRoad, -1);
    Seconds(0.5);
    view->OnSwipeMove({120, 100});  // the finger goes right: still its own command to give
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(runner()->currentRoad, 0);
    // The finger's command is now spent.
    EXPECT_FALSE(view->canMove);
}

TEST_F(KeyboardPlayTest, EscapePausesTheRunAndKeysThenDoNothing) {
    auto view = Run();
    Tap("escape");
    EXPECT_FALSE(gameMgr().isStart);
    auto result = Result();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->controller->SelectedIndex(), ParkourFailView::PAGE_PAUSE);
    EXPECT_EQ(result->info.distance, view->distance);

    // The second Escape must neither resume the run nor replace the pop-up, hence the comparison
    // with the same result object.
    Tap("left");
    Tap("escape");
    EXPECT_EQ(runner()->currentRoad, 0) << "no steering while paused";
    EXPECT_EQ(Result(), result) << "Escape on the result pop-up leaves the choice to the player";
    EXPECT_FALSE(gameMgr().isStart);
}

TEST_F(KeyboardPlayTest, EscapeOnTheMainScreenIsItsBackButton) {
    BuildScene();
    context().Single<KeyboardPlay>();
    mgr().showNextView<parkour::MainView>();
    engine().RunFrame();
    Tap("escape");
    EXPECT_THAT(HostMethods(), testing::Contains("OnBack"));
}

TEST_F(KeyboardPlayTest, KeysOutsideARunDoNothing) {
    BuildScene();
    // With no screen shown, both calls must return false to say that they did nothing.
    auto& keys = context().Single<KeyboardPlay>();
    EXPECT_FALSE(keys.Steer(KeyboardPlay::Move::Left));
    EXPECT_FALSE(keys.Back()) << "no screen to go back from";
}

}  // namespace
