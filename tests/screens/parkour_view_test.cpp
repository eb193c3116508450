// The run screen: entering a run, the counters, steering by swipes with the mended dead zone,
// and the pause into the result pop-up.

#include <gmock/gmock.h>

#include "engine/render_settings.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/parkour_info.h"
#include "run_screens_fixture.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "ui/page_controller.h"
#include "ui/ui_root.h"

namespace {

using parkour::ParkourFailView;
using parkour::ParkourView;

// Opens the run screen over a built scene and follows a run from its start, through steering, to
// the pause pop-up. Open shows the view and runs one frame, after which the runner exists and the
// run is going. Swipes are given either straight to the view's OnSwipeBegin and OnSwipeMove or as
// pointer events through UiRoot; both end in the runner's lane or jump, read after one more frame.
class ParkourViewTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<ParkourView> Open() {
        BuildScene();
        auto view = mgr().showNextView<ParkourView>();
        engine().RunFrame();
        return view;
    }
};

TEST_F(ParkourViewTest, OpeningPutsTheChosenRoleIntoANewRunWithCountersAtZeroFogAndRunMusic) {
    auto view = Open();
    ASSERT_NE(view, nullptr);
    auto role = runner();
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->Object().Name(), "M1S0") << "role 1 in skin 20010, whose skin_id is 0";
    EXPECT_EQ(role->actorConfig.id, 1);
    EXPECT_TRUE(role->Object().ActiveSelf());
    EXPECT_TRUE(gameMgr().isStart);
    EXPECT_TRUE(context().Single<engine::RenderSettings>().fog);
    EXPECT_TRUE(Played("background play Audio/bg"));
    EXPECT_EQ(Text(*view, "n1"), "0");
    EXPECT_EQ(Text(*view, "n4/n5/n6"), "0");

    Seconds(2);
    EXPECT_NE(Text(*view, "n4/n5/n6"), "0") << "the distance follows the run";
    // The screen shows whole metres: the fraction of dis is cut off, not rounded, so 12.9 would
    // read as 12.
    EXPECT_EQ(view->distance, static_cast<int>(gameMgr().dis));
}

TEST_F(ParkourViewTest, OpeningWhileARunIsGoingOnLeavesTheRunAloneButShowsZeroUntilTheNextEvent) {
    auto view = Open();
    Seconds(3);
    const float dis = gameMgr().dis;
    gameMgr().AddGlod();
    ASSERT_EQ(Text(*view, "n1"), "1");

    // No frame runs between this second opening and the checks. That lets dis be compared exactly,
    // and keeps a distance event from replacing the zero on screen.
    mgr().showNextView<ParkourView>();
    EXPECT_EQ(gameMgr().dis, dis) << "not restarted";
    EXPECT_EQ(gameMgr().glod, 1);
    EXPECT_EQ(Text(*view, "n1"), "0");
    EXPECT_EQ(Text(*view, "n4/n5/n6"), "0");
}

TEST_F(ParkourViewTest, ASaveNamingASkinTheTablesLackRunsRole1InItsBaseSkin) {
    // Role 4 is given up along with the unknown skin: the fallback replaces the pair, not the skin
    // alone.
    WriteSave(R"({"actorId":4,"skinId":99999,"privacyType":1})");
    Open();
    ASSERT_NE(runner(), nullptr);
    EXPECT_EQ(runner()->Object().Name(), "M1S0");
    EXPECT_TRUE(log.HasError({"ParkourView", "skin 99999", "role 1"}));
    EXPECT_TRUE(gameMgr().isStart);
}

// One gesture: its begin position, then moves, each a displacement from the touch-down point.
struct SwipeCase {
    const char* name;
    std::vector<glm::vec2> moves;  // the first is the begin
    int road;                      // lane afterwards
    bool jumped;
};

class ParkourSwipeTest : public ParkourViewTest, public testing::WithParamInterface<SwipeCase> {};

TEST_P(ParkourSwipeTest, GivesAtMostOneCommandPastTheDeadZone) {
    auto view = Open();
    const auto& c = GetParam();
    // The first position serves as both the touch-down and the first move, so that move has no
    // displacement and must give no command.
    view->OnSwipeBegin(c.moves.front());
    for (const auto& move : c.moves) view->OnSwipeMove(move);
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(runner()->currentRoad, c.road);
    EXPECT_EQ(runner()->isJump, c.jumped);
}

// Displacements are measured from the first position, and the zone is 5 wide. From 9, a move to 14
// is 5 and still inside, while 15 is 6 and turns the runner. Upwards there is no such zone: -9 to
// -10 is enough to jump. A command uses up the gesture, so later moves in other directions change
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Moves, ParkourSwipeTest,
    testing::Values(
        SwipeCase{"RightBy3DoesNothing", {{9, 0}, {12, 0}}, 0, false},
        SwipeCase{"RightBy5StillInsideTheZone", {{9, 0}, {14, 0}}, 0, false},
        SwipeCase{"RightBy3ThenPast5TurnsRight", {{9, 0}, {12, 0}, {15, 0}}, 1, false},
        SwipeCase{"LeftBy3ThenPast5TurnsLeft", {{-9, 0}, {-12, 0}, {-15, 0}}, -1, false},
        SwipeCase{"UpByAnyAmountJumps", {{0, -9}, {0, -10}}, 0, true},
        SwipeCase{"DownDoesNothing", {{0, 9}, {0, 30}}, 0, false},
        SwipeCase{"DownThenSidewaysTurns", {{0, 9}, {0, 30}, {40, 30}}, 1, false},
        SwipeCase{"LongDiagonalUpLeftOnlyJumps", {{-9, -12}, {-30, -60}}, 0, true},
        SwipeCase{"OneCommandPerGesture", {{9, 0}, {20, 0}, {40, 0}, {9, 0}, {-30, 0}, {9, -40}}, 1, false}),
    [](const testing::TestParamInfo<SwipeCase>& info) { return info.param.name; });

TEST_F(ParkourViewTest, ThresholdButtonsMoveTheDeadZoneByOneAtOnce) {
    auto view = Open();
    view->SearchChild("n7")->OnClick().Call();
    EXPECT_EQ(view->moveLM, -6);
    view->OnSwipeBegin({0, 0});
    view->OnSwipeMove({6, 0});
    EXPECT_EQ(runner()->currentRoad, 0) << "6 units is inside a zone of 6";
    // The move to 6 gave no command and so did not use up the gesture; the same gesture can still
    // turn the runner once it reaches 7.
    view->OnSwipeMove({7, 0});
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(runner()->currentRoad, 1);

    view->SearchChild("n9")->OnClick().Call();
    view->SearchChild("n9")->OnClick().Call();
    view->SearchChild("n8")->OnClick().Call();
    view->SearchChild("n6")->OnClick().Call();
    view->SearchChild("n6")->OnClick().Call();
    // The two presses of n6 bring moveLM from -6 back up to -4, while n9 twice against n8 once
    // leaves jumpLM at -1.
    EXPECT_EQ(view->moveLM, -4);
    EXPECT_EQ(view->jumpLM, -1);
}

TEST_F(ParkourViewTest, ARealSwipeOnTheScreenSteersAndATapGivesNothing) {
    auto view = Open();
    auto& root = context().Single<ui::UiRoot>();
    // Down and up at one point is a tap: the lane must stay as it was, and canMove must be off
    // again once the finger is lifted.
    root.PointerDown({360, 640});
    root.PointerUp({360, 640});
    EXPECT_EQ(runner()->currentRoad, 0);
    EXPECT_FALSE(view->canMove);

    root.PointerDown({360, 640});
    // The finger travels 20 units to the left in steps of 4. It passes the dead zone early, and
    // the remaining moves must not add a second lane.
    for (float x : {4.0f, 8.0f, 12.0f, 16.0f, 20.0f}) root.PointerMove({360 - x, 640});
    root.PointerUp({340, 640});
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(runner()->currentRoad, -1);
}

TEST_F(ParkourViewTest, MovesWhileTheRunIsStoppedDoNothing) {
    auto view = Open();
    gameMgr().isStart = false;
    view->OnSwipeBegin({0, 0});
    view->OnSwipeMove({30, 0});
    EXPECT_EQ(runner()->currentRoad, 0);
    // A move made while the run stands still is ignored rather than counted as the gesture's one
    // command.
    EXPECT_TRUE(view->canMove) << "the gesture was not used up";
}

TEST_F(ParkourViewTest, PauseAndGameStopStopTheRunAndOpenTheResultOnItsPausePage) {
    auto view = Open();
    Seconds(2);
    gameMgr().AddGlod();
    gameMgr().AddGlod();
    // Kept from before the press, since the pop-up must carry the distance the player last saw.
    const int shown = view->distance;

    ASSERT_TRUE(Click(*view, "n3"));
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_FALSE(gameMgr().isStart);
    auto fail = mgr().findView<ParkourFailView>();
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->IsShown());
    EXPECT_TRUE(view->IsShown()) << "the run screen stays beneath";
    EXPECT_EQ(fail->controller->SelectedIndex(), 2);
    EXPECT_EQ(fail->info.glod, 2);
    EXPECT_EQ(fail->info.distance, shown);

    // Continuing sets the run going again; without that, the GAME_STOP event below would have no
    // running game to stop and the check on isStart would prove nothing.
    ASSERT_TRUE(Click(*fail, "n29"));
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_TRUE(gameMgr().isStart);
    parkour::EventMgr::Ins().DispachEvent(parkour::EventConfig::GAME_STOP);
    engine().RunFrame();
    EXPECT_FALSE(gameMgr().isStart);
    EXPECT_EQ(fail->controller->SelectedIndex(), 2);
}

}  // namespace
