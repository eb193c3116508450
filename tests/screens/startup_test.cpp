// Start-up: the start scene, the first screens on a first and on a later start, the persistent
// objects, and the host hand-over up to the main screen.

#include <gmock/gmock.h>

#include "engine/scene_object.h"
#include "host/sdk_controller.h"
#include "screens/begin_game.h"
#include "screens/main_view.h"
#include "screens/privacy_view.h"
#include "screens/splash_view.h"
#include "screens/start_scene.h"
#include "screens/touch_screen_view.h"
#include "screens_fixture.h"
#include "ui/packages.h"
#include "ui/ui_component.h"
#include "ui/ui_root.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs the game's start through the engine's frame loop, then checks which views stand, in which
// order, and which methods have reached the host. Start builds the scene and runs one frame, so a
// save or overlay that is to shape the start has to be written before it. Later steps come from
// letting game time pass with Seconds, or from posting the login message as the host would. The
// singletons read afterwards, such as BeginGame and GameDriver, tell which object holds the role
// once a scene has been built or loaded again.
class StartupTest : public screens_testing::ScreensTest {
  public:
    void Start() {
        parkour::BuildStartScene(context());
        engine().RunFrame();
    }
    int CountObjects(const std::string& name) {
        int n = 0;
        // A root already marked for destruction may still be listed; leaving it out keeps an
        // object on its way out from counting as a duplicate.
        for (const auto& root : engine().Roots()) n += root->Name() == name && !root->IsDestroyRequested();
        return n;
    }
};

TEST_F(StartupTest, FirstStartShowsTheTouchLayerAndThePrivacyScreenAndCallsNoHost) {
    Start();
    // Longer than the one second after which a later start logs in, so a login sent without
    // consent would show here.
    Seconds(2);

    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "PrivacyView:2"));
    EXPECT_THAT(HostMethods(), IsEmpty()) << "nothing goes to the host before the player agrees";
    EXPECT_EQ(SavedPrivacyType(), 0) << "the first read created the save";
}

TEST_F(StartupTest, LaterStartShowsTheSplashAndPassesTheEarlierConsentOnAtOnceThenLogsInASecondLater) {
    WriteSave(R"({"privacyType":1})");
    Start();

    EXPECT_THAT(Views(), ElementsAre("TouchScreenView:1000", "SplashView:2"));
    EXPECT_THAT(HostMethods(), ElementsAre("OnAgreedPrivaty"));
    Seconds(0.9);
    EXPECT_THAT(HostMethods(), ElementsAre("OnAgreedPrivaty"));
    // 0.9 s and then 1.1 s in total bracket the one-second delay: still one host call before it,
    // the login added after it.
    Seconds(0.2);
    // The default channel "mi" logs in and shows no splash ad.
    EXPECT_THAT(HostMethods(), ElementsAre("OnAgreedPrivaty", "OnLogin"));
}

TEST_F(StartupTest, EveryViewIsCreatedUnderTheStartUpObject) {
    Start();
    auto* begin = engine().FindObject("BeginGame");
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(parkour::BeginGame::ins(), begin->GetComponent<parkour::BeginGame>().get());
    ASSERT_THAT(mgr().BaseViews(), testing::SizeIs(2));
    for (const auto& view : mgr().BaseViews()) EXPECT_EQ(view->Object().Parent(), begin) << view->ClassName();
}

TEST_F(StartupTest, SetUpMakesOneDriverAndOneReceiverKeptAcrossScenesAndTheScreensFont) {
    Start();
    auto& root = context().Single<ui::UiRoot>();
    EXPECT_EQ(root.DefaultFont(), "江城圆体 500W,江城圆体 700W");
    EXPECT_EQ(root.ButtonSound(), "Audio/click");
    EXPECT_NE(context().Single<ui::UiPackages>().FindByName("Common"), nullptr);
    ASSERT_NE(parkour::SDKController::Instance(), nullptr);
    EXPECT_EQ(parkour::SDKController::Instance()->Object().Name(), "NIVO_HOST_MSG");

    // The start scene loaded again: a second driver object, which becomes the driver, but no
    // second receiver.
    engine().ChangeScene();
    auto second = engine().CreateObject("BeginGame")->AddComponent<parkour::BeginGame>();
    EXPECT_EQ(CountObjects("GameDriver"), 2);
    EXPECT_EQ(CountObjects("NIVO_HOST_MSG"), 1);
    parkour::GameDriver* newest = nullptr;
    for (const auto& root : engine().Roots()) {
        // No break on a match: of the two drivers, the one listed last is kept, which takes the
        // roots to be in order of creation.
        if (root->Name() == "GameDriver") newest = root->GetComponent<parkour::GameDriver>().get();
    }
    EXPECT_EQ(parkour::GameDriver::Ins(), newest);
    EXPECT_EQ(parkour::BeginGame::ins(), second.get());
}

TEST_F(StartupTest, TheRunManagerIsInTheSceneFromStartUpAndNotLoadedTwice) {
    Start();
    auto gameMgr = parkour::GameData::Instance().GetGameMgr();
    ASSERT_NE(gameMgr, nullptr);
    // The scene is built a second time over the first; a run manager loaded anew would give
    // another pointer.
    parkour::BuildStartScene(context());
    EXPECT_EQ(parkour::GameData::Instance().GetGameMgr(), gameMgr);
}

TEST_F(StartupTest, TheHostsLoginBringsTheMainScreenAndReleasesEveryViewButTheTouchLayer) {
    // A bare main screen in front of the real one: what is on it is not start-up's concern.
    data->Write("overlay/Game/UI/Main.json",
                R"({"id": "mainov01", "name": "Main", "components": {"Main": {}}})");
    // In front of the other roots and before Start, so that the bare Main is the one found when
    // the login opens the main screen.
    engine().GetResources().AddRootFront(data->Path() / "overlay");
    log.ExpectError({"MainView: the component Main lacks"});
    WriteSave(R"({"privacyType":1})");
    Start();
    // Past the one-second delay, so the host's answer comes after the login request, as in play.
    Seconds(1.1);
    context().Single<hostlink::HostLink>().PostToReceiver("onLoginSucess");
    engine().RunFrame();

    ASSERT_THAT(mgr().BaseViews(), testing::SizeIs(2));
    EXPECT_EQ(mgr().BaseViews()[0]->ClassName(), "TouchScreenView");
    EXPECT_EQ(mgr().BaseViews()[1]->ClassName(), "MainView");
    EXPECT_TRUE(mgr().BaseViews()[1]->IsShown());
}

}  // namespace
