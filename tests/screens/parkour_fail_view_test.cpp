// The run result and revival pop-up: its pages, texts and reward preview, collecting (with and
// without doubling), revivals up to the limit, continue and give up.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "host/ad_mgr.h"
#include "run/parkour_info.h"
#include "run_screens_fixture.h"
#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "screens/tips_view.h"
#include "ui/page_controller.h"

namespace {

using parkour::GameData;
using parkour::ParkourFailView;
using parkour::ParkourInfo;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Opens the run result over a built run scene, presses its buttons and checks the page, the texts,
// the save, the host calls and the sounds. Result starts a run on the run screen, stops it and
// lays the pop-up over it; Click then moves the pop-up on, and CompleteAd reports an ad as
// watched. A test that needs a certain save writes it before calling Result, so the screens open
// on it. Presses that change the run need one more frame before their effect can be checked.
class ParkourFailViewTest : public screens_testing::RunScreensTest {
  public:
    /// A run going on the run screen, then the result of `info` over it.
    std::shared_ptr<ParkourFailView> Result(ParkourInfo info) {
        // The run screen must be up and have had a frame before isStart is cleared: opening it
        // starts the run, and the flag then makes the run stand still beneath the pop-up.
        BuildScene();
        mgr().showNextView<parkour::ParkourView>();
        engine().RunFrame();
        gameMgr().isStart = false;
        return mgr().showNextPopupView<ParkourFailView>(info);
    }
    // The first number of ParkourInfo picks the page the pop-up opens on: 0 gives the result with
    // its revival offer, 2 the pause page. The other two are the coins and the distance.
    static int Page(const ParkourFailView& view) { return view.controller->SelectedIndex(); }
    /// Only the buttons of the page are on screen.
    std::vector<std::string> ShownButtons(const ParkourFailView& view) {
        // Names come out in the order of this list, not of the screen, so the ElementsAre checks
        // must name the buttons in the same order.
        std::vector<std::string> out;
        for (const char* name : {"n25", "n31", "n23", "n32", "n29", "n28"}) {
            if (Child(view, name)->VisibleInTree()) out.push_back(name);
        }
        return out;
    }
    // Counts over everything the host has recorded so far. A test that cares about new calls alone
    // has to take a count beforehand and compare with it.
    std::size_t Count(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& call : host->Calls()) n += call.method == method;
        return n;
    }
};

TEST_F(ParkourFailViewTest, EachPageShowsOnlyItsOwnButtonsAndTheRunsTexts) {
    // The run of 42 stays below the saved best of 321, so the old best is what n7 shows. No
    // revival has been used, which leaves the full 10 in n33.
    WriteSave(R"({"maxDistance":321,"privacyType":1})");
    auto view = Result({0, 7, 42});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Page(*view), 0);
    EXPECT_THAT(ShownButtons(*view), ElementsAre("n25", "n31"));
    EXPECT_EQ(Text(*view, "n6"), "42米");
    EXPECT_EQ(Text(*view, "n7"), "历史最高成绩：321米");
    EXPECT_EQ(Text(*view, "n22"), "7");
    EXPECT_EQ(Text(*view, "n33"), "剩余可复活数：10");

    // Turning the revival down leads to the collecting buttons: n23 for double coins after an ad,
    // n32 for the plain amount.
    ASSERT_TRUE(Click(*view, "n31"));
    EXPECT_THAT(ShownButtons(*view), ElementsAre("n23", "n32"));

    view = mgr().showNextPopupView<ParkourFailView>(ParkourInfo{2, 1, 5});
    EXPECT_THAT(ShownButtons(*view), ElementsAre("n29", "n28"));
}

struct PreviewCase {
    const char* name;
    int distance;
    const char* completed;  // the save's task list
    const char* next;       // "" when the preview is hidden
    const char* coins;
    const char* diamonds;
};

class RewardPreviewTest : public ParkourFailViewTest, public testing::WithParamInterface<PreviewCase> {
  public:
    RewardPreviewTest() {
        // Two targets of one coin and one code task each.
        overlay.Write("Game/JsonConfig/GameTaskConfig.json", R"({"enity":[
            {"id":1,"type":0,"target":500,"award_type":1,"award_num":100},
            {"id":2,"type":1,"target":500,"award_type":2,"award_num":10},
            {"id":3,"type":0,"target":1000,"award_type":1,"award_num":300},
            {"id":4,"type":2,"target":1000,"award_type":2,"award_num":30}]})");
        // The overlay goes in front of the existing roots so that its task table is found first,
        // while other resources still come from the roots behind it.
        auto roots = engine().GetResources().Roots();
        roots.insert(roots.begin(), overlay.Path());
        engine().GetResources().SetRoots(roots);
    }
    // A member rather than a local of the constructor, because the directory must still exist when
    // the test body opens the view.
    testing_support::TempDir overlay;
};

TEST_P(RewardPreviewTest, AnnouncesTheFirstOpenTargetReachedOrAhead) {
    const auto& c = GetParam();
    // The task field is a list of finished ids with a comma after each one, such as "1,2," for the
    // two tasks of target 500.
    WriteSave(std::string(R"({"privacyType":1,"task":")") + c.completed + "\"}");
    auto view = Result({0, 0, c.distance});
    auto* next = Child<ui::TextField>(*view, "n11");
    if (*c.next == '\0') {
        for (const char* name : {"n11", "n16", "n17"}) EXPECT_FALSE(Child(*view, name)->Visible()) << name;
        return;
    }
    EXPECT_TRUE(next->Visible());
    EXPECT_EQ(next->Text(), c.next);
    EXPECT_EQ(Text(*view, "n16"), c.coins);
    EXPECT_EQ(Text(*view, "n17"), c.diamonds);
}

// A target counts as open while one of its tasks is unfinished. At 600 with tasks 1 and 2 done,
// target 500 is closed and the next is 1000, so the text says 1000 - 600 = 400 metres to go. With
// task 1 alone done, target 500 is still open and already reached, and both of its rewards are
// shown.
INSTANTIATE_TEST_SUITE_P(
    Tasks, RewardPreviewTest,
    testing::Values(
        PreviewCase{"NothingReachedAtZero", 0, "", "还差500米即可获得以下奖励", "X100", "Velora手游钻石X10"},
        PreviewCase{"ExactTargetCountsAsReached", 500, "", "本次可获得以下奖励", "X100", "Velora手游钻石X10"},
        PreviewCase{"CoinTaskDoneCodeTaskOpenStillAnnouncesBoth", 600, "1,", "本次可获得以下奖励", "X100",
                    "Velora手游钻石X10"},
        PreviewCase{"ReachedTargetAllDoneLooksAhead", 600, "1,2,", "还差400米即可获得以下奖励", "X300",
                    "Velora手游钻石X30"},
        PreviewCase{"AllDoneHidesThePreview", 2000, "1,2,3,4,", "", "", ""}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

TEST_F(ParkourFailViewTest, DeclineThenCollectPaysTheCoinsOnceRaisesTheBestMarksTheHintAndShowsAnInterstitial) {
    WriteSave(R"({"glod":10,"maxDistance":100,"privacyType":1})");
    auto view = Result({0, 25, 180});
    ASSERT_TRUE(Click(*view, "n31"));
    // The first press pays 10 + 25 = 35 coins and the second finds no button to press, so the
    // reward cannot be paid twice.
    ASSERT_TRUE(Click(*view, "n32"));
    EXPECT_FALSE(Click(*view, "n32")) << "gone with the first press";

    const auto& save = GameData::Instance().Save();
    EXPECT_EQ(save.glod, 35);
    EXPECT_EQ(save.maxDistance, 180);
    EXPECT_EQ(save.type, 1);
    auto main = mgr().findView<parkour::MainView>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsShown());
    EXPECT_TRUE(Child(*main, "n17")->Visible()) << "the shop hint";
    EXPECT_EQ(Count("ShowInterstitialAd"), 1u);
    // ClickAd has to be the last call on record, so the interstitial request comes before it.
    EXPECT_EQ(host->Calls().back().method, "ClickAd");
    EXPECT_EQ(parkour::AdMgr::Instance().adType, parkour::AdMgr::TYPE_FORCE);

    // What was written is what a later launch reads.
    EXPECT_EQ(GameData::Instance().Save(), save);
}

TEST_F(ParkourFailViewTest, ALowerDistanceKeepsTheBestButStillPaysAndTheHintMarkIsSetOnlyFromZero) {
    // The save starts with type 2, which collecting must leave alone; a save starting from 0 ends
    // at 1. The distance of 800 is below 1000, yet the 3 coins are still added.
    WriteSave(R"({"glod":0,"maxDistance":1000,"type":2,"privacyType":1})");
    auto view = Result({0, 3, 800});
    Click(*view, "n31");
    Click(*view, "n32");
    const auto& save = GameData::Instance().Save();
    EXPECT_EQ(save.maxDistance, 1000);
    EXPECT_EQ(save.glod, 3);
    EXPECT_EQ(save.type, 2);
}

TEST_F(ParkourFailViewTest, DoubleAfterAWatchedAdPaysTwiceTheCoinsNeverThreeTimes) {
    WriteSave(R"({"glod":0,"privacyType":1})");
    auto view = Result({0, 25, 90});
    Click(*view, "n31");
    ASSERT_TRUE(Click(*view, "n23"));
    // One more call is recorded after the ad request, so the request is the last but one. With
    // fewer than two calls the index is out of range and at() throws, which fails the test.
    EXPECT_EQ(host->Calls().at(host->Calls().size() - 2).method, "PlayAdVideo");
    EXPECT_EQ(GameData::Instance().Save().glod, 0) << "nothing before the ad is watched";

    // The same ad is reported twice on purpose. The first report pays 2 x 25 = 50, and the second
    // must add nothing.
    CompleteAd();
    CompleteAd();
    EXPECT_EQ(GameData::Instance().Save().glod, 50);
    EXPECT_EQ(GameData::Instance().Save().maxDistance, 90);
    EXPECT_TRUE(mgr().findView<parkour::MainView>()->IsShown());
    EXPECT_EQ(Count("ShowInterstitialAd"), 0u) << "the rewarded ad was the ad";
}

TEST_F(ParkourFailViewTest, ARevivalLandsOnThePauseAndContinueGivesThreeSecondsOfInvincibility) {
    auto view = Result({0, 4, 60});
    ASSERT_TRUE(Click(*view, "n25"));
    EXPECT_THAT(HostMethods(), Contains("PlayAdVideo"));
    EXPECT_EQ(Page(*view), 0) << "an ad not yet watched changes nothing";

    CompleteAd();
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(gameMgr().resurrectionTimes, 1);
    EXPECT_EQ(Page(*view), 2);
    EXPECT_EQ(Text(*view, "n33"), "剩余可复活数：9");
    EXPECT_FALSE(gameMgr().isStart);

    // No new ad was asked for since the first report, so this one has no revival left to grant.
    CompleteAd();
    engine().RunFrame();
    EXPECT_EQ(gameMgr().resurrectionTimes, 1) << "a second report revives nothing";

    ASSERT_TRUE(Click(*view, "n29"));
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_TRUE(gameMgr().isStart);
    EXPECT_EQ(runner()->isInvincible, 3);
    // Invincibility is a counter in whole seconds, so the wait is longer than three seconds to
    // leave room for its last tick.
    Seconds(4.1);
    EXPECT_EQ(runner()->isInvincible, 0);
}

TEST_F(ParkourFailViewTest, TheTenthRevivalIsAllowedAndTheEleventhRefusedWithATip) {
    auto view = Result({0, 0, 10});
    // Starts one below the limit of 10, so a single watched ad uses up the last revival and n33
    // drops to 0.
    gameMgr().resurrectionTimes = 9;
    ASSERT_TRUE(Click(*view, "n25"));
    CompleteAd();
    engine().RunFrame();  // an input takes effect at the next tick
    EXPECT_EQ(gameMgr().resurrectionTimes, 10);
    EXPECT_EQ(Text(*view, "n33"), "剩余可复活数：0");

    view = mgr().showNextPopupView<ParkourFailView>(ParkourInfo{0, 0, 12});
    // Taken after the tenth revival, whose own ad request is already on record; the refused press
    // must leave the number as it is.
    const auto ads = Count("PlayAdVideo");
    ASSERT_TRUE(Click(*view, "n25"));
    EXPECT_EQ(Count("PlayAdVideo"), ads) << "no ad is requested";
    auto tips = mgr().findView<parkour::TipsView>();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsShown());
    EXPECT_EQ(Page(*view), 0);
}

TEST_F(ParkourFailViewTest, GiveUpChangesNothingInTheSaveAndShowsAnInterstitial) {
    WriteSave(R"({"glod":12,"maxDistance":50,"type":0,"privacyType":1})");
    // Both values would change the save if they were collected: 9 coins on top of 12, and 400
    // metres against a best of 50. Giving up from the pause page must drop them.
    auto view = Result({2, 9, 400});
    const auto before = GameData::Instance().Save();
    ASSERT_TRUE(Click(*view, "n28"));
    EXPECT_EQ(GameData::Instance().Save(), before);
    EXPECT_TRUE(mgr().findView<parkour::MainView>()->IsShown());
    EXPECT_EQ(Count("ShowInterstitialAd"), 1u);
    EXPECT_FALSE(gameMgr().isStart);
}

TEST_F(ParkourFailViewTest, AnOpeningWithoutARunResultIsLoggedAndKeepsTheLastOne) {
    auto view = Result({0, 3, 30});
    // A string in place of a ParkourInfo must not overwrite what the view holds, so the 30 metres
    // of the first opening are still there afterwards.
    mgr().showNextPopupView<ParkourFailView>(std::string("not a result"));
    EXPECT_TRUE(log.HasError({"ParkourFailView", "ParkourInfo"}));
    EXPECT_EQ(view->info.distance, 30);
}

TEST_F(ParkourFailViewTest, AFailedRunGetsItsJingleAfterTheHitOrTheNewBestsJingleAndThePausePageNone) {
    WriteSave(R"({"glod":0,"maxDistance":500,"type":1,"privacyType":1})");
    struct Case {
        ParkourInfo info;
        const char* jingle;  // nullptr: none
    };
    const Case cases[] = {
        {{0, 3, 499}, "dialog play Audio/failJingle"},
        {{0, 3, 500}, "dialog play Audio/failJingle"},  // only past the best is a new best
        {{0, 3, 501}, "dialog play Audio/bestJingle"},
        {{2, 3, 900}, nullptr},
    };
    // Nothing is collected between the cases, so the best stays at 500 for each of them and the
    // distances 499, 500 and 501 keep their meaning.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.distance);
        auto view = Result(c.info);
        // Drops the sounds of opening the scene and the screens, leaving those that follow the
        // pop-up.
        sounds.clear();
        // The two waits lie on either side of the delay: 0.1 seconds before it nothing may have
        // played, and 0.1 seconds after it the jingle must be the one sound heard.
        Seconds(ParkourFailView::JINGLE_DELAY - 0.1);
        EXPECT_THAT(sounds, Not(Contains(testing::HasSubstr("Jingle")))) << "the failure's own hit comes first";
        Seconds(0.2);
        if (c.jingle) {
            EXPECT_THAT(sounds, ElementsAre(c.jingle));
        } else {
            EXPECT_TRUE(sounds.empty());
        }
    }
}

}  // namespace
