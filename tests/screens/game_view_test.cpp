// The role preview run screen and its two pop-ups, on the shipped package, tables and run scene.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/local_date.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine_fixture.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "host/ad_mgr.h"
#include "host/sdk_controller.h"
#include "hostlink/host.h"
#include "hostlink/host_link.h"
#include "run/game_mgr.h"
#include "run/pool_mgr.h"
#include "run/role.h"
#include "run/run_scene.h"
#include "run/runner_components.h"
#include "screens/game_ad_view.h"
#include "screens/game_over_view.h"
#include "screens/game_view.h"
#include "temp_dir.h"
#include "ui/page_controller.h"
#include "ui/ui_component.h"
#include "ui/widgets.h"
#include "view/game_driver.h"
#include "view/normal_info.h"
#include "view/ui_mgr.h"

namespace {

using parkour::GameView;

/// The shipped assets with the view framework's start-up parent and driver object, the run
/// scene, a recording host and a recording audio device; a data folder of the test's own.
class GameViewTest : public testing_support::EngineTest {
  public:
    // Saves go into a folder of this test alone, so no test finds progress or settings left by
    // another.
    testing_support::TempDir data;

    // The order matters: the asset roots and the data folder are set before anything loads, and
    // both sets of components are registered before LoadRunScene needs them to build the scene.
    GameViewTest() {
        if (auto assets = engine::Resources::FindDefaultRoot()) engine().GetResources().SetRoots({*assets});
        engine().GetDataFolder().SetPath(data.Path());
        // A fixed day keeps anything that depends on the date the same whenever the tests run.
        engine().GetLocalDate().Fix(20260305);
        parkour::RegisterRunComponents(engine().GetComponentRegistry());
        parkour::RegisterRunnerComponents(engine().GetComponentRegistry());
        startUp = engine().CreateObject("Launch");
        mgr().SetUiParent(startUp.get());
        driver = parkour::GameDriver::Create(engine());
        parkour::LoadRunScene(engine());
        // The fixture keeps its own pointer to the host it hands over, so a test can read the
        // recorded calls afterwards.
        host = std::make_shared<hostlink::RecordingHost>();
        context().Single<hostlink::HostLink>().SetHost(host);
        // Each sound becomes one line of source, action and clip, such as "effect play Audio/car",
        // which tests compare as plain text.
        context().Single<engine::AudioSystem>().SetDevice(std::make_unique<engine::RecordingAudioDevice>(
            [this](const engine::SoundEvent& e) { sounds.push_back(e.source + " " + e.action + " " + e.clip); }));
    }

    parkour::UIMgr& mgr() { return parkour::UIMgr::Ins(); }
    parkour::GameMgr& gameMgr() { return *parkour::GameData::Instance().GetGameMgr(); }
    // Ask for the runner again after each step, because choosing a role or skin can install
    // another one; a pointer kept from before then means the old runner.
    std::shared_ptr<parkour::Role> runner() { return parkour::GameData::Instance().GetRole(); }
    parkour::SaveData& save() { return parkour::GameData::Instance().Save(); }

    std::shared_ptr<GameView> Show() { return mgr().showNextView<GameView>(); }

    static ui::UiObject* Child(const parkour::BaseView& view, const char* name) {
        return view.ui ? view.ui->GetChild(name) : nullptr;
    }
    // A missing child or one that is no text field gives a marker with its name, so a failed
    // comparison says which child was wanted.
    static std::string Text(const parkour::BaseView& view, const char* name) {
        auto* text = dynamic_cast<ui::TextField*>(Child(view, name));
        return text ? text->Text() : std::string("<no text ") + name + ">";
    }
    /// A click as a player can give it: refused (false) while the object is not on screen.
    static bool Click(const parkour::BaseView& view, const char* name) {
        auto* object = Child(view, name);
        // Visibility is checked through the parents as well, so a button on a page that is not
        // selected refuses the click.
        if (!object || !object->VisibleInTree()) return false;
        object->OnClick().Call();
        return true;
    }
    /// Back to the start page and the start button pressed, as a player starts a run.
    static void Start(GameView& view) {
        // Restart comes first because the start button is only on screen on the start page. A
        // failed assertion leaves this helper but not the test that called it, so callers check
        // isStart themselves.
        view.Restart();
        ASSERT_TRUE(Click(view, "n15"));
    }
    // A view without a controller gives -1, which cannot be taken for the start page, 0.
    static int Page(const GameView& view) { return view.controller ? view.controller->SelectedIndex() : -1; }

    /// A press on the swipe area at the centre, moved through `to` (offsets from the press, design
    /// units, y down), then released.
    static void Swipe(GameView& view, const std::vector<glm::vec2>& to) {
        auto* area = Child(view, "n13");
        ASSERT_NE(area, nullptr);
        const glm::vec2 at{360, 640};
        // All events of a gesture carry the same touch id, 0, so they count as one finger.
        area->OnTouchBegin().Call(ui::TouchEvent{at, 0});
        for (auto offset : to) area->OnTouchMove().Call(ui::TouchEvent{at + offset, 0});
        // The release happens where the last move ended, or at the press point when there were no
        // moves, since back() needs a list that is not empty.
        area->OnTouchEnd().Call(ui::TouchEvent{at + (to.empty() ? glm::vec2{} : to.back()), 0});
    }

    /// The run pool's model of that key.
    static std::shared_ptr<engine::SceneObject> Model(const std::string& key) {
        auto& dic = parkour::PoolMgr::Ins().roleDic;
        auto found = dic.find(key);
        return found == dic.end() ? nullptr : found->second;
    }
    /// The key of the installed runner's model in the run pool, or "" when it is none of them.
    std::string RunnerKey() {
        auto role = runner();
        // Finds the key by comparing object addresses: the runner is one of the pool's own models,
        // not a copy of one.
        for (const auto& [key, model] : parkour::PoolMgr::Ins().roleDic) {
            if (role && model.get() == &role->Object()) return key;
        }
        return "";
    }

    std::shared_ptr<engine::SceneObject> startUp;
    std::shared_ptr<parkour::GameDriver> driver;
    std::shared_ptr<hostlink::RecordingHost> host;
    std::vector<std::string> sounds;
};

// The shipped tables: roles 1-5 with 3, 2, 2, 2 and 3 skins.
struct StepCase {
    const char* name;
    // Both are positions counted from 0, whereas the model key counts roles from 1: role 4 with
    // skin 0 is M5S0.
    int role, skin;      // selection before the click
    const char* button;  // "n16" previous role, "n17" previous skin, "n18" next role, "n19" next skin
    int wantRole, wantSkin;
    const char* wantModel;
};

TEST_F(GameViewTest, StepsWrapAtBothEndsAndInstallTheRunnerWithItsRoleRecord) {
    // With five roles, next from 4 wraps to 0 and previous from 0 wraps to 4, and a change of role
    // always starts at skin 0. Skins wrap within their own role: for role 0, which has three, next
    // from 2 gives 0 and previous from 0 gives 2.
    const StepCase cases[] = {
        {"next role on the last", 4, 1, "n18", 0, 0, "M1S0"},
        {"previous role on the first", 0, 2, "n16", 4, 0, "M5S0"},
        {"next role in the middle", 1, 1, "n18", 2, 0, "M3S0"},
        {"previous role in the middle", 3, 1, "n16", 2, 0, "M3S0"},
        {"next skin on the last", 0, 2, "n19", 0, 0, "M1S0"},
        {"previous skin on the first", 0, 0, "n17", 0, 2, "M1S2"},
        {"next skin in the middle", 4, 1, "n19", 4, 2, "M5S2"},
        {"previous skin on a two-skin role", 1, 1, "n17", 1, 0, "M2S0"},
    };
    auto view = Show();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the selection directly makes each case independent of where the last one ended;
        // the runner on the road is still the one from before.
        view->currentRole = c.role;
        view->currentSkin = c.skin;
        auto before = runner();
        ASSERT_TRUE(Click(*view, c.button));
        EXPECT_EQ(view->currentRole, c.wantRole);
        EXPECT_EQ(view->currentSkin, c.wantSkin);
        ASSERT_EQ(RunnerKey(), c.wantModel);
        EXPECT_TRUE(runner()->Object().ActiveSelf());
        EXPECT_EQ(runner()->GetTransform().LocalPosition(), GameView::kRolePosition);
        // Role ids in the tables start at 1 while positions start at 0.
        EXPECT_EQ(runner()->actorConfig.id, c.wantRole + 1);
        // There may be no earlier runner, or the step may lead to the same one. The two middle
        // role cases both end on M3S0, and there the runner must stay visible.
        if (before && before != runner()) {
            EXPECT_FALSE(before->Object().ActiveSelf()) << "the previous runner is hidden";
        }
    }
    // The save still holds role 1 and its first skin after all these steps.
    EXPECT_EQ(save().actorId, 1) << "stepping does not choose for the save";
    EXPECT_EQ(save().skinId, 20010);
}

TEST_F(GameViewTest, StartingAfterASwapRunsWithTheNewRolesRecord) {
    auto view = Show();
    ASSERT_TRUE(Click(*view, "n18"));  // role 2 (run_speed 1.1) in its base skin
    // Starting resets the runner from its role record, so the step before it must already have
    // handed over the record of role 2.
    ASSERT_TRUE(Click(*view, "n15"));
    ASSERT_TRUE(gameMgr().isStart);
    ASSERT_EQ(RunnerKey(), "M2S0");
    ASSERT_NE(runner()->animator, nullptr);
    EXPECT_FLOAT_EQ(runner()->animator->Speed(), 1.1f) << "ReSet read the record ChangeRole gave the runner";
}

TEST_F(GameViewTest, SteppingOntoTheModelAlreadyShownKeepsItOnScreen) {
    auto view = Show();
    view->currentRole = 1;  // role 2: two skins, so two steps come back to the same model
    view->currentSkin = 0;
    // Setting the two fields installs nothing by itself. The first click goes to skin 1, and the
    // second wraps back to 0 and must leave that model visible.
    ASSERT_TRUE(Click(*view, "n19"));
    ASSERT_TRUE(Click(*view, "n19"));
    ASSERT_EQ(RunnerKey(), "M2S0");
    EXPECT_TRUE(runner()->Object().ActiveSelf());
}

TEST_F(GameViewTest, ShowingTwiceRebuildsEachSkinListOnceAndSelectsTheSavedChoiceAgain) {
    // The choice is saved before the view is shown, because showing is what turns the ids into
    // positions: role 5 becomes 4 and its third skin becomes 2.
    save().actorId = 5;
    save().skinId = 20052;  // role 5's third skin
    auto view = Show();
    ASSERT_TRUE(Click(*view, "n16"));  // step away; the save keeps its choice
    // The same object is filled a second time, so lists that were not emptied first would double,
    // for example from 3 to 6 skins for role 1.
    ASSERT_EQ(Show(), view) << "one instance of the class";

    ASSERT_EQ(view->actorConfigs.size(), 5u);
    const std::vector<std::size_t> counts{3, 2, 2, 2, 3};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const auto& list = view->skinConfigs.at(view->actorConfigs[i].id);
        ASSERT_EQ(list.size(), counts[i]) << "role " << view->actorConfigs[i].id;
        // The set catches a skin that is listed twice while another is missing, which the count
        // alone would let through.
        std::set<int> ids;
        for (const auto& skin : list) {
            EXPECT_EQ(skin.actor_id, view->actorConfigs[i].id);
            ids.insert(skin.id);
        }
        EXPECT_EQ(ids.size(), list.size()) << "each skin once";
    }
    EXPECT_EQ(view->currentRole, 4);
    EXPECT_EQ(view->currentSkin, 2);
    EXPECT_EQ(RunnerKey(), "M5S2") << "the saved choice stands on the road, ready to start";
    EXPECT_EQ(Page(*view), 0);
}

TEST_F(GameViewTest, ASavedSkinTheTablesLackSelectsNothingUntilTheFirstStep) {
    save().skinId = 99999;
    auto view = Show();
    // The role is still found from the save; only the skin stays at -1, and the unknown id is
    // named in the log.
    EXPECT_EQ(view->currentRole, 0);
    EXPECT_EQ(view->currentSkin, -1);
    EXPECT_TRUE(log.HasError({"GameView", "99999"}));
    // Stepping back from -1 must wrap to the last skin, 2, and not go on to -2.
    ASSERT_TRUE(Click(*view, "n17"));  // from -1 as from 0: to the last skin
    EXPECT_EQ(view->currentSkin, 2);
    EXPECT_EQ(RunnerKey(), "M1S2");
}

struct SwipeCase {
    const char* name;
    std::vector<glm::vec2> moves;  // offsets from the press; the first one past 8 units begins
    // Lanes are -1 for left, 0 for the middle and 1 for right.
    int wantRoad;
    bool wantJump;
};

TEST_F(GameViewTest, SwipesSteerTheRunnerOnlyWhileRunning) {
    // The gesture begins at the first move past 8 units; later offsets count from there.
    const SwipeCase cases[] = {
        {"diagonal right and up: lane change and jump in one move", {{9, 0}, {29, -20}}, 1, true},
        {"left past 10", {{-9, 0}, {-21, 0}}, -1, false},
        {"up past 10", {{0, -9}, {0, -21}}, 0, true},
        {"exactly 10 to the right does nothing, 11 does", {{9, 0}, {19, 0}, {20, 0}}, 1, false},
        {"down never jumps", {{0, 9}, {0, 60}}, 0, false},
        {"one gesture gives one command", {{9, 0}, {29, 0}, {29, 0}, {60, 0}, {90, -40}}, 1, false},
    };
    auto view = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start button does nothing during a run, so the run of the previous case has to be
        // ended before Start can begin a new one.
        gameMgr().isStart = false;
        Start(*view);
        ASSERT_TRUE(gameMgr().isStart);
        engine().RunFrames(60);  // any earlier command is over
        Swipe(*view, c.moves);
        engine().RunFrame();  // an input takes effect at the next tick
        EXPECT_EQ(runner()->currentRoad, c.wantRoad);
        EXPECT_EQ(runner()->isJump, c.wantJump);
    }

    gameMgr().isStart = false;
    engine().RunFrames(60);
    // The last case left the runner in lane 1, so the lane is put back to the middle; otherwise
    // the old command would look like a new one.
    runner()->currentRoad = 0;
    Swipe(*view, {{9, 0}, {29, -20}});
    EXPECT_EQ(runner()->currentRoad, 0) << "no steering while no run is running";
    EXPECT_FALSE(runner()->isJump);
}

TEST_F(GameViewTest, StartIsIgnoredWhileRunningAndRestartReturnsToTheStartPage) {
    auto view = Show();
    EXPECT_EQ(Page(*view), 0);
    ASSERT_TRUE(Click(*view, "n15"));
    EXPECT_EQ(Page(*view), 1);
    EXPECT_EQ(Text(*view, "n4"), "0M") << "StartGame raised CHANGE_TIME_NUM with 0";
    EXPECT_FALSE(Click(*view, "n15")) << "the start button is off screen during the run";

    // The run needs some distance behind it, since a restart at distance 0 could not be told from
    // the run going on.
    engine().RunFrames(120);
    const float dis = gameMgr().dis;
    const int gate = gameMgr().gate;
    ASSERT_GT(dis, 0.0f);
    // The handler is called directly because Click refuses a button that is off screen; the guard
    // under test is the one inside the handler.
    view->OnClickStart();  // as if the button were reached anyway
    EXPECT_EQ(gameMgr().dis, dis) << "the run goes on, not restarted";
    EXPECT_EQ(gameMgr().gate, gate);
    EXPECT_EQ(Page(*view), 1);

    // The view goes back on the event alone, so whoever raises it needs no pointer to the view.
    parkour::EventMgr::Ins().DispachEvent(parkour::EventConfig::GAME_RESTART);
    EXPECT_EQ(Page(*view), 0);
}

TEST_F(GameViewTest, GameOverShowsBothDistancesAndItsRestartSendsThePreviewBack) {
    save().maxDistance = 812;
    auto view = Show();
    ASSERT_TRUE(Click(*view, "n15"));
    parkour::NormalInfo info;
    // The index field carries this run's distance into the pop-up, while the best distance comes
    // from the save.
    info.index = 321;
    auto over = mgr().showNextPopupView<parkour::GameOverView>(info);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(Text(*over, "n14"), "812M");
    EXPECT_EQ(Text(*over, "n17"), "321M");
    // Twenty frames are a third of a second, enough for the fade-in to reach full alpha.
    engine().RunFrames(20);
    EXPECT_FLOAT_EQ(over->ui->Alpha(), 1.0f) << "opened with its show animation";

    ASSERT_TRUE(Click(*over, "n9"));
    // The preview goes back at once, but the pop-up counts as shown until its hide animation ends,
    // so 30 frames pass before that is checked.
    EXPECT_EQ(Page(*view), 0);
    engine().RunFrames(30);
    EXPECT_FALSE(over->IsShown()) << "closed by its hide animation";
    EXPECT_TRUE(view->IsShown());
}

TEST_F(GameViewTest, AdPopUpPlaysAnAdRestartsOrClosesOnHideAdView) {
    auto view = Show();
    ASSERT_TRUE(Click(*view, "n15"));
    auto ad = mgr().showNextPopupView<parkour::GameAdView>();
    ASSERT_NE(ad, nullptr);
    engine().RunFrames(20);

    ASSERT_TRUE(Click(*ad, "n1"));
    ASSERT_FALSE(host->Calls().empty());
    // The click reaches the recording host, so the test sees the request by name and no ad has to
    // run.
    EXPECT_EQ(host->Calls().front().method, "PlayAdVideo");

    parkour::EventMgr::Ins().DispachEvent(parkour::EventConfig::HIDE_AD_VIEW);
    engine().RunFrames(30);
    EXPECT_FALSE(ad->IsShown());
    EXPECT_EQ(Page(*view), 1) << "closing the ad pop-up is no restart";

    // The result is not needed: the pop-up is one instance that is opened again, so the pointer in
    // ad still serves for the clicks below.
    mgr().showNextPopupView<parkour::GameAdView>();
    engine().RunFrames(20);
    ASSERT_TRUE(Click(*ad, "n2"));
    EXPECT_EQ(Page(*view), 0);
    engine().RunFrames(30);
    EXPECT_FALSE(ad->IsShown());
}

TEST_F(GameViewTest, TheAdPopUpsAdPaysNoRewardLeftSetByAnotherScreen) {
    // The receiver has to exist before the completion message is posted further down, as it is
    // what takes in messages from the host.
    parkour::CreateHostReceiver(context());
    // The handlers share ownership of the counter, so it stays valid even if the event manager
    // keeps them after this test has returned.
    auto paid = std::make_shared<int>(0);
    for (const char* reward : {parkour::EventConfig::AD_GET_GIFT_PACKGE, parkour::EventConfig::AD_GET_TASK_AWARD,
                               parkour::EventConfig::AD_RESURRECTION}) {
        parkour::EventMgr::Ins().ReplaceEvent(reward, [paid] { ++*paid; });
    }
    // If the click on n1 left this type in place, finishing the ad would raise the gift's reward
    // and the counter would read 1.
    parkour::AdMgr::Instance().adType = parkour::AdMgr::TYPE_GET_GIFT;  // the gift pack's last ad
    Show();
    auto ad = mgr().showNextPopupView<parkour::GameAdView>();
    ASSERT_TRUE(Click(*ad, "n1"));
    context().Single<hostlink::HostLink>().PostToReceiver("onCompleteSeeAd", "");
    // One frame lets the posted message be delivered before the counter is read; without it, a
    // count of 0 would prove nothing.
    engine().RunFrame();
    EXPECT_EQ(*paid, 0);
}

TEST_F(GameViewTest, TheSevenSoundEventsPlayTheirClipsOnTheEffectChannel) {
    Show();
    const std::pair<const char*, const char*> events[] = {
        {parkour::EventConfig::GET_COIN_AUDIO, "Audio/getCoin"},
        {parkour::EventConfig::INVINCIBLE_AUDIO, "Audio/invincible"},
        {parkour::EventConfig::spring_AUDIO, "Audio/spring"},
        {parkour::EventConfig::magnet_AUDIO, "Audio/magnet"},
        {parkour::EventConfig::car_AUDIO, "Audio/car"},
        {parkour::EventConfig::jumpIndicator_AUDIO, "Audio/jumpIndicator"},
        {parkour::EventConfig::GUAI_AUDIO, "Audio/guai"},
    };
    for (const auto& [key, clip] : events) {
        // Comparing against a one-element list after emptying shows that the event plays its own
        // clip, once, and nothing on the background channel.
        sounds.clear();
        parkour::EventMgr::Ins().DispachEvent(key);
        EXPECT_EQ(sounds, std::vector<std::string>{std::string("effect play ") + clip}) << key;
    }
}

}  // namespace
