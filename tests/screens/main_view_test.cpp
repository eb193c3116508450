// The main screen: labels, the role preview, the markers, the buttons by channel, the server's
// configuration list, the run's effect sounds and the entries of screens still to come.

#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

#include "data/game_data.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/render_settings.h"
#include "engine/rigid_body.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/channel.h"
#include "run_screens_fixture.h"
#include "screens/coin_flight.h"
#include "screens/main_view.h"
#include "screens/parkour_view.h"
#include "screens/poster_view.h"
#include "screens/privacy_view.h"
#include "screens/screen_ready.h"
#include "screens/street_drift.h"
#include "ui/graph_holder.h"
#include "ui/page_controller.h"
#include "ui/popup_window.h"
#include "ui/ui_root.h"

namespace {

using parkour::GameData;
using parkour::MainView;
using parkour::SystemConfig;
using testing::ElementsAre;

// A save that matters to a test has to be written before Open, since the main screen takes its
// labels, role and markers from it as it is shown.
class MainViewTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<MainView> Open() {
        BuildScene();
        return mgr().showNextView<MainView>();
    }
    static float Yaw(const engine::SceneObject& object) { return object.GetTransform().LocalEulerAngles().y; }
};

TEST_F(MainViewTest, ShowsTheBestDistanceCoinsAndAStillPreviewOfTheChosenRoleAndAsksTheHostForItsAds) {
    // Each value is one that a fresh save would not show by chance, so the labels prove that the
    // file was read.
    WriteSave(R"({"maxDistance":1234,"glod":56,"privacyType":1})");
    auto view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Text(*view, "n4/n0/n4"), "最佳成绩：1234米");
    EXPECT_EQ(Text(*view, "n6"), "56");
    // ElementsAre checks order and completeness: the two ad kinds are set up first, then the
    // banner is shown, and the host is asked for nothing else.
    EXPECT_THAT(HostMethods(), ElementsAre("InitRewardAD", "InitInterstitialAd", "PlayBanner"));
    EXPECT_TRUE(Played("background play Audio/bg1"));
    EXPECT_FALSE(context().Single<engine::RenderSettings>().fog);

    ASSERT_NE(view->role, nullptr);
    auto& model = view->role->Object();
    EXPECT_EQ(model.Name(), "M1S0");
    EXPECT_TRUE(view->role->isUI);
    // Without gravity the model does not fall out of its holder, and with its collider off it
    // cannot touch anything in the street behind.
    EXPECT_FALSE(view->role->rigidbody->gravity);
    EXPECT_FALSE(view->role->collider->Enabled());
    EXPECT_EQ(view->roleGraph->Wrapper()->Target(), &model);
    EXPECT_EQ(model.GetTransform().LocalScale(), glm::vec3(MainView::ROLE_SCALE));
    // The angle is read back in the range 0 to 360, so -150 appears as 210.
    EXPECT_NEAR(Yaw(model), 210, 0.01) << "-150 degrees about the vertical axis: towards the player, a little turned";
    EXPECT_NE(runner(), view->role) << "the preview is not the runner";

    // The banner is asked for once until the shop closes it.
    mgr().showNextView<MainView>();
    EXPECT_THAT(HostMethods(), ElementsAre("InitRewardAD", "InitInterstitialAd", "PlayBanner"));
}

TEST_F(MainViewTest, TheStreetShowsBehindThroughADriftingCameraThatARunGetsBackWhereItWas) {
    auto view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ui->GetChild("bg"), nullptr);
    EXPECT_FALSE(view->ui->GetChild("bg")->Visible()) << "no drawn background over the street";
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto& transform = camera->GetTransform();
    // Place and turn are noted before any time passes, as the pose the camera must have again once
    // a run starts.
    const glm::vec3 runPlace = transform.Position();
    const glm::quat runTurn = transform.Rotation();

    std::vector<glm::vec3> path;
    // Four samples two seconds apart give three distances. Each must lie between 0.05 and 1 unit,
    // which rules out both a camera that has stopped and one that jumps.
    for (int i = 0; i < 4; ++i) {
        Seconds(2);
        path.push_back(transform.Position());
    }
    auto drift = parkour::StreetDrift::OfMainCamera();
    ASSERT_TRUE(drift && drift->Drifting());
    for (std::size_t i = 1; i < path.size(); ++i) {
        EXPECT_GT(glm::distance(path[i], path[i - 1]), 0.05f) << "still moving after " << 2 * (i + 1) << " s";
        EXPECT_LT(glm::distance(path[i], path[i - 1]), 1.0f) << "slowly";
        EXPECT_GT(path[i].y, runPlace.y) << "above the run camera";
    }

    view->OnClickStart();
    EXPECT_FALSE(drift->Drifting());
    // Compared exactly, with no tolerance: the start must put the stored pose back at once, not
    // ease towards it or undo the drift step by step.
    EXPECT_EQ(transform.Position(), runPlace);
    EXPECT_EQ(transform.Rotation(), runTurn);
}

TEST_F(MainViewTest, ThePreviewStandsClearOfTheStartButton) {
    auto view = Open();
    ASSERT_NE(view->role, nullptr);
    // The runner's body in design units: graph holders draw 100 units per world unit, y down.
    const engine::Bounds body = view->role->collider->WorldBounds();
    // World y points up and screen y down, so the body's highest point gives the smallest y. With
    // the centre at 600 and body.max.y at 1.8, the top lies at 600 - 180 = 420.
    const glm::vec2 centre = view->roleGraph->CenterInRoot();
    const glm::vec2 top{centre.x + 100 * body.min.x, centre.y - 100 * body.max.y};
    const glm::vec2 bottom{centre.x + 100 * body.max.x, centre.y - 100 * body.min.y};
    // The button's own corner (0, 0) is converted to root coordinates, so both sides of the
    // comparison below are in the same space.
    const auto* start = view->SearchChild("n4");
    const glm::vec2 buttonTop = start->LocalToRoot({0, 0});
    EXPECT_GT(bottom.y - top.y, 300) << "a runner of a good size";
    // As y grows downwards, feet at a smaller or equal y are above the button's upper edge.
    EXPECT_LE(bottom.y, buttonTop.y) << "feet at " << bottom.y << ", button from " << buttonTop.y;
    EXPECT_GT(top.y, 0);
}

TEST_F(MainViewTest, ASaveNamingARoleTheTablesLackPreviewsRole1InItsBaseSkin) {
    // The save is valid except for its role id, so only the lookup of role 77 can cause the
    // fallback. The unknown id must be logged as an error as well as replaced.
    WriteSave(R"({"actorId":77,"skinId":20010,"privacyType":1})");
    auto view = Open();
    ASSERT_NE(view->role, nullptr);
    EXPECT_EQ(view->role->Object().Name(), "M1S0");
    EXPECT_TRUE(log.HasError({"MainView", "role 77"}));
}

TEST_F(MainViewTest, SwipingTurnsThePreviewFiveDegreesPerMoveRightNegativeLeftOrVerticalPositive) {
    auto view = Open();
    auto& model = view->role->Object();
    const float start = Yaw(model);
    // Each move is compared with the one before it, not with the beginning of the swipe. The first
    // three give +5 - 5 - 5 = -5 degrees.
    view->OnSwipeBegin({9, 0});
    view->OnSwipeMove({9, 0});   // no horizontal change: +5
    view->OnSwipeMove({30, 0});  // right: -5
    view->OnSwipeMove({31, 0});  // right: -5, however little
    // Adding 360 before the remainder keeps a negative difference in range: a turn of -5 becomes
    // 355.
    EXPECT_NEAR(std::fmod(Yaw(model) - start + 360.0f, 360.0f), 355, 0.01);
    // From x = 31 to 10 is a move left, and the next keeps x at 10, so both add 5 and the total
    // goes from -5 to +5.
    view->OnSwipeMove({10, 0});   // left: +5
    view->OnSwipeMove({10, 50});  // vertical: +5
    EXPECT_NEAR(std::fmod(Yaw(model) - start + 360.0f, 360.0f), 5, 0.01);
}

// Page 0 of the task controller shows the marker and page 1 does not.
struct MarkerCase {
    const char* name;
    const char* save;
    bool hint;
    int taskPage;
};

class MarkerTest : public MainViewTest, public testing::WithParamInterface<MarkerCase> {};

// A target counts as reached at equality: 1000 metres opens the tasks for 1000. At 600 metres only
// the target of 500 is reached, so claiming ids 1 and 2 takes the marker away until the next
// target.
TEST_P(MarkerTest, ShopHintOnlyForType1AndTaskMarkerForAReachedOpenTask) {
    WriteSave(GetParam().save);
    auto view = Open();
    EXPECT_EQ(Child(*view, "n17")->Visible(), GetParam().hint);
    EXPECT_EQ(view->taskController->SelectedIndex(), GetParam().taskPage);
}

// The shipped task table starts with targets 500 (ids 1 and 2) and 1000 (ids 3 and 4).
INSTANTIATE_TEST_SUITE_P(
    Saves, MarkerTest,
    testing::Values(MarkerCase{"FreshSave", R"({"type":0})", false, 1},
                    MarkerCase{"AfterTheFirstCollect", R"({"type":1})", true, 1},
                    MarkerCase{"HintDismissed", R"({"type":2})", false, 1},
                    MarkerCase{"ReachedTaskOpen", R"({"maxDistance":600})", false, 0},
                    MarkerCase{"ReachedTasksClaimed", R"({"maxDistance":600,"task":"1,2,"})", false, 1},
                    MarkerCase{"NextTargetReached", R"({"maxDistance":1000,"task":"1,2,"})", false, 0}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

TEST_F(MainViewTest, ChannelsDecideThePrivacyAndMoreGamesButtons) {
    struct Case {
        const char* channel;
        bool privacy, more;
        const char* moreCall;
    };
    // The three channels cover neither button, both buttons, and privacy alone. The call name is
    // empty where there is no button to press.
    for (const Case& c : {Case{"mi", false, false, ""}, Case{"oppo", true, true, "OnJump"}, Case{"vivo", true, false, ""}}) {
        SCOPED_TRACE(c.channel);
        ASSERT_TRUE(parkour::Global::SetChannel(c.channel));
        // Hidden first, so that the next Open shows the main screen anew and its buttons are
        // decided for the channel just set.
        mgr().HideView<MainView>();
        auto view = Open();
        EXPECT_EQ(Child(*view, "n19")->Visible(), c.privacy);
        EXPECT_EQ(Child(*view, "n21")->Visible(), c.more);
        if (c.more) {
            ASSERT_TRUE(Click(*view, "n21"));
            // The last call is the one to check, because opening the screen has already made calls
            // of its own.
            EXPECT_EQ(host->Calls().back().method, c.moreCall);
        }
        if (c.privacy) {
            ASSERT_TRUE(Click(*view, "n19"));
            auto privacy = mgr().findView<parkour::PrivacyView>();
            ASSERT_NE(privacy, nullptr);
            EXPECT_TRUE(privacy->IsShown());
            EXPECT_EQ(privacy->controller->SelectedIndex(), 3) << "the terms to read again";
            EXPECT_TRUE(view->IsShown()) << "a pop-up over the main screen";
        }
    }
    // The channel is held globally and would outlive this test, so the one the other tests expect
    // is put back.
    parkour::Global::SetChannel("mi");
}

TEST_F(MainViewTest, TheConfigurationListSwitchesThePromotionAndAnEmptyOrShortListCountsAsOff) {
    auto view = Open();
    auto* velora = Child(*view, "n8");
    EXPECT_FALSE(velora->Visible());

    // The list is handed over directly, in place of an answer from the server.
    view->RequestConfig({SystemConfig{1, "a.example/x", 1}});
    EXPECT_TRUE(velora->Visible());
    ASSERT_TRUE(GameData::Instance().configs.has_value());
    EXPECT_EQ(GameData::Instance().configs->size(), 1u);

    // An empty list is still stored as a value, so a list that came back empty can be told from
    // one that never came.
    view->RequestConfig({});
    EXPECT_FALSE(velora->Visible());
    EXPECT_TRUE(GameData::Instance().configs->empty());
}

TEST_F(MainViewTest, TheFirstLaunchsPostersWaitForAPopupWindowToCloseAndOpenOnce) {
    auto view = Open();
    // Set only after the screen is open, so the posters can be triggered by nothing but the
    // configuration that arrives below.
    GameData::Instance().isFirst = true;
    auto window = std::make_shared<ui::PopupWindow>();  // a window the main screen opened
    // The pop-up has to be up before the configuration arrives, since the posters must be held
    // back by it at that moment.
    context().Single<ui::UiRoot>().ShowPopup(*window);
    view->RequestConfig({SystemConfig{1, "a.example/x", 1}});
    // A few frames pass so that a poster opened with a delay would be caught too.
    engine().RunFrames(3);
    EXPECT_EQ(mgr().findView<parkour::PosterView>(), nullptr) << "not over the window";

    window->HideImmediately();
    // Nothing asks for the posters again: closing the window and running frames must be enough to
    // open them.
    engine().RunFrames(2);
    auto poster = mgr().findView<parkour::PosterView>();
    ASSERT_NE(poster, nullptr);
    EXPECT_TRUE(poster->IsShown());
    EXPECT_FALSE(GameData::Instance().isFirst);

    // Coming back to the main screen is the moment at which the posters would open again if the
    // first-launch mark were still set.
    mgr().showNextView<MainView>();
    engine().RunFrames(2);
    EXPECT_FALSE(poster->IsShown()) << "once";
}

// Screens that later work brings: a class and a descriptor, but no package among the resources.
struct ComingView : parkour::BaseView {
    // The first entry names a package that does not exist, which is what makes the readiness check
    // fail; the class itself is complete enough to compile.
    static parkour::ViewAttr Attr() { return {"Game/UI/NotYetMade", "NotYetMade", "Coming", false}; }
};

TEST_F(MainViewTest, AnEntryToAScreenWithoutItsPackageSaysTheScreenIsNotThereYet) {
    // The check answers false and logs the screen's name instead of trying to open it. The run
    // screen, whose package exists, gives the contrasting answer.
    EXPECT_FALSE(parkour::ScreenReady<ComingView>(engine(), "MainView"));
    EXPECT_TRUE(Logged("MainView: the screen ComingView is not there yet"));
    EXPECT_TRUE(parkour::ScreenReady<parkour::ParkourView>(engine(), "MainView"));
}

TEST_F(MainViewTest, StartOpensTheRunScreenAndStopsThePreviewsPoses) {
    auto view = Open();
    ASSERT_TRUE(Click(*view, "n4"));
    auto run = mgr().findView<parkour::ParkourView>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsShown());
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(gameMgr().isStart);
    // The counter is zeroed after the run has started, so a pose timer still running would have
    // moved it within three seconds.
    view->role->uiPos = 0;
    Seconds(3);
    EXPECT_EQ(view->role->uiPos, 0) << "the pose timer no longer counts";
}

TEST_F(MainViewTest, TheRunsSoundEventsPlayOnTheEffectSourceAndCoinChangesShowAtOnce) {
    auto view = Open();
    using parkour::EventConfig;
    const std::pair<const char*, const char*> events[] = {
        {EventConfig::GET_COIN_AUDIO, "getCoin"}, {EventConfig::INVINCIBLE_AUDIO, "invincible"},
        {EventConfig::spring_AUDIO, "spring"},    {EventConfig::magnet_AUDIO, "magnet"},
        {EventConfig::car_AUDIO, "car"},          {EventConfig::jumpIndicator_AUDIO, "jumpIndicator"},
        {EventConfig::GUAI_AUDIO, "guai"}};
    // The events are dispatched without naming a receiver; the open main screen is what turns each
    // into its clip.
    for (const auto& [event, clip] : events) {
        parkour::EventMgr::Ins().DispachEvent(event);
        EXPECT_TRUE(Played(std::string("effect play Audio/") + clip)) << clip;
    }

    // The event carries no amount, so the label has to read the new total from the save; the save
    // must be changed before the event is sent.
    GameData::Instance().Save().glod = 777;
    parkour::EventMgr::Ins().DispachEvent(EventConfig::CHANGE_TOTAL_GLOD);
    EXPECT_EQ(Text(*view, "n6"), "777");
}

// A payment shows its new total at once and flies its coins into the counter, which pops at each
// arrival and is back at rest when they are all in; spending flies nothing.
TEST_F(MainViewTest, APaymentFliesItsCoinsIntoTheCounterAndSpendingDoesNot) {
    auto view = Open();
    engine().RunFrame();
    auto& flight = context().Single<parkour::CoinFlight>();
    auto& save = GameData::Instance().Save();
    const int start = save.glod;
    // Only the new total is stored and announced. That 500 coins came in can be told only by
    // comparing it with the total before, and the same comparison later recognises spending.
    save.glod = start + 500;
    parkour::EventMgr::Ins().DispachEvent(parkour::EventConfig::CHANGE_TOTAL_GLOD);
    EXPECT_EQ(Text(*view, "n6"), std::to_string(start + 500));
    EXPECT_GT(flight.Pieces(), 0u);
    EXPECT_TRUE(Played("dialog play Audio/coinFly"));
    float largest = 0;
    auto* counter = view->goldText;
    // The limit of 120 frames keeps a flight that never lands from hanging the test.
    for (int i = 0; i < 120 && flight.Pieces() > 0; ++i) {
        engine().RunFrame();
        // The scale is sampled in every frame and its peak kept, because each pop is brief and the
        // counter is back at 1 by the end.
        largest = std::max(largest, counter->Scale().x);
    }
    EXPECT_EQ(flight.Pieces(), 0u) << "all in within two seconds";
    EXPECT_GT(largest, 1.1f) << "the counter popped";
    // Gives the pop of the last coin time to settle before the resting scale is checked.
    Seconds(0.3);
    EXPECT_FLOAT_EQ(counter->Scale().x, 1);

    // The total falls by 500 here. The flight had emptied before, so any piece counted now would
    // have been launched by the spending.
    save.glod = start;
    parkour::EventMgr::Ins().DispachEvent(parkour::EventConfig::CHANGE_TOTAL_GLOD);
    EXPECT_EQ(flight.Pieces(), 0u);
}

}  // namespace
