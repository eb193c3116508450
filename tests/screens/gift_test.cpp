// The daily gift: texts and page by claims made, paying a watched ad, the daily limit and reset,
// and the two coin events reaching the main screen and the shop.

#include <gmock/gmock.h>

#include "data/game_data.h"
#include "host/ad_mgr.h"
#include "run_screens_fixture.h"
#include "screens/gift_packge_window.h"
#include "screens/main_view.h"
#include "screens/suit_view.h"
#include "ui/page_controller.h"
#include "ui/ui_paths.h"
#include "view/view_dump.h"

namespace {

using parkour::AdMgr;
using parkour::GameData;
using parkour::GiftPackgeWindow;
using testing::Contains;
using testing::Not;

// Every element is reached through a UI path such as GiftPackgeWindow/n5, so a test must call
// Open, which installs the path roots, before it uses At, TextAt, OnScreen or ClickAt.
class GiftTest : public screens_testing::RunScreensTest {
  public:
    // Writes both values straight into the save before the window is shown, so its first texts and
    // page come from them. An omitted glod sets the balance to 0, so a test that has coins to keep
    // must pass them in.
    std::shared_ptr<GiftPackgeWindow> Open(int awardTimes, int glod = 0) {
        BuildScene();
        parkour::InstallViewPathRoots(context());
        auto& save = GameData::Instance().Save();
        save.awardTimes = awardTimes;
        save.glod = glod;
        mgr().showWindow<GiftPackgeWindow>();
        return mgr().FindWindow<GiftPackgeWindow>();
    }
    ui::UiObject* At(const std::string& path) {
        std::string error;
        return context().Single<ui::UiPaths>().Resolve(path, error);
    }
    std::string TextAt(const std::string& path) {
        auto* field = dynamic_cast<ui::TextField*>(At(path));
        // A path that finds nothing, or something other than a text field, gives a string naming
        // that path, so the failed comparison shows which element was absent instead of crashing.
        return field ? field->Text() : "<no text " + path + ">";
    }
    bool OnScreen(const std::string& path) {
        auto* object = At(path);
        return object && context().Single<ui::UiPaths>().IsOnScreen(*object);
    }
    bool ClickAt(const std::string& path) {
        // A button that is hidden or on another page is refused, as a player could not press it.
        // The click itself runs the handlers directly, without pointer input.
        if (!OnScreen(path)) return false;
        At(path)->OnClick().Call();
        return true;
    }
    int Page(const GiftPackgeWindow& window) const { return window.controller->SelectedIndex(); }
};

struct ShowCase {
    int awardTimes;
    const char* times;
    int page;
};

TEST_F(GiftTest, ShowsTheAwardTheClaimsLeftAndRemovesTheClaimButtonWhenNoneAreLeft) {
    // The cases sit on both sides of the limit: 4 is the last count with a claim left and 5 the
    // first with none. With 7 the text must stop at 0 and not show 5 - 7 = -2.
    const ShowCase cases[] = {
        {0, "今日可领取次数：5", GiftPackgeWindow::PAGE_LEFT},
        {4, "今日可领取次数：1", GiftPackgeWindow::PAGE_LEFT},
        {5, "今日可领取次数：0", GiftPackgeWindow::PAGE_NONE_LEFT},
        {7, "今日可领取次数：0", GiftPackgeWindow::PAGE_NONE_LEFT},  // an older save past the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.awardTimes);
        auto window = Open(c.awardTimes);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TextAt("GiftPackgeWindow/n4"), "500");
        EXPECT_EQ(TextAt("GiftPackgeWindow/n5"), c.times);
        EXPECT_EQ(Page(*window), c.page);
        // The claims left as bright coins from the first, the used ones faded.
        std::string coins;
        for (int i = 0; i < GiftPackgeWindow::MAX_TIMES; ++i) {
            auto* icon = dynamic_cast<ui::Image*>(At("GiftPackgeWindow/claims/c" + std::to_string(i)));
            ASSERT_NE(icon, nullptr);
            // Only an alpha of exactly 1 counts as bright; any other value is read as a used
            // claim.
            coins += icon->Tint().a == 1.0f ? "o" : ".";
        }
        // For 4 claims made this expects "o" + "....", and for 0 it expects "ooooo". The max and
        // min hold 7 claims to "" + ".....", since a negative count given to substr would turn
        // into a huge one and yield all five letters.
        EXPECT_EQ(coins, std::string("ooooo").substr(0, std::max(0, 5 - c.awardTimes)) +
                             std::string(".....").substr(0, std::min(5, c.awardTimes)));
        // The claim button and the used-up element exclude each other, so both are checked against
        // the same page.
        EXPECT_EQ(OnScreen("GiftPackgeWindow/n6"), c.page == GiftPackgeWindow::PAGE_LEFT);
        EXPECT_EQ(OnScreen("GiftPackgeWindow/usedUp"), c.page == GiftPackgeWindow::PAGE_NONE_LEFT);
        Seconds(2);
        EXPECT_TRUE(window->IsShowing()) << "stays open until closed";
        ASSERT_TRUE(ClickAt("GiftPackgeWindow/n7"));
        Seconds(0.5);
        EXPECT_FALSE(window->IsShowing());
    }
}

TEST_F(GiftTest, TheLastClaimOfTheDayPaysOnceTellsTheMainScreenAndTheShopAndUsesTheDayUp) {
    // Both screens must exist before the claim, because their coin labels are read afterwards
    // without being shown again.
    BuildScene();
    auto main = mgr().showNextView<parkour::MainView>();
    auto shop = mgr().showNextView<parkour::SuitView>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(shop, nullptr);
    // Starting from 4 claims makes the next one the last, and starting from 120 coins proves that
    // the award is added (120 + 500 = 620) and does not replace the balance.
    auto window = Open(4, 120);

    // The number of host calls so far is also the index of the first call that the click will add.
    const auto before = host->Calls().size();
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n6"));
    EXPECT_EQ(AdMgr::Instance().adType, AdMgr::TYPE_GET_GIFT);
    EXPECT_EQ(host->Calls()[before].method, "PlayAdVideo");
    EXPECT_EQ(GameData::Instance().Save().glod, 120) << "nothing is paid before the ad is watched";

    // Cleared so that the claim sound found below can only come from the ad's completion.
    sounds.clear();
    CompleteAd();
    EXPECT_THAT(sounds, testing::Contains("dialog play Audio/claim"));
    const auto& save = GameData::Instance().Save();
    EXPECT_EQ(save.glod, 620);
    EXPECT_EQ(save.awardTimes, 5);
    EXPECT_EQ(TextAt("GiftPackgeWindow/n5"), "今日可领取次数：0");
    EXPECT_EQ(Page(*window), GiftPackgeWindow::PAGE_NONE_LEFT);
    EXPECT_FALSE(OnScreen("GiftPackgeWindow/n6"));
    EXPECT_EQ(Text(*main, "n6"), "620");
    EXPECT_EQ(Text(*shop, "n1"), "620");
}

TEST_F(GiftTest, AClaimArrivingWithTheDayUsedUpIsLoggedAndPaysNothing) {
    // The first claim is an ordinary one: it takes the day from 4 to 5 claims and the balance from
    // 0 to 500.
    auto window = Open(4, 0);
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n6"));
    CompleteAd();
    ASSERT_EQ(GameData::Instance().Save().awardTimes, 5);

    // A late completion of an ad of this type, while the window is closed.
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n7"));
    Seconds(0.5);
    // The type is set by hand because the claim button, which otherwise sets it, can no longer be
    // pressed. It marks the coming completion as one for the gift.
    AdMgr::Instance().adType = AdMgr::TYPE_GET_GIFT;
    AdMgr::Instance().PlayAd();
    sounds.clear();
    CompleteAd();
    EXPECT_THAT(sounds, testing::Not(testing::Contains("dialog play Audio/claim"))) << "nothing claimed";
    EXPECT_EQ(GameData::Instance().Save().awardTimes, 5);
    // The 500 coins are those of the first claim; a second payment would have made them 1000.
    EXPECT_EQ(GameData::Instance().Save().glod, 500);
    EXPECT_TRUE(log.HasError({"GiftPackgeWindow", "nothing paid"}));

    // No ad is asked for with nothing left to pay.
    const auto before = host->Calls().size();
    // The handler is called directly since its button is off the screen on this page. This checks
    // the handler's own guard, not just the hidden button.
    window->OnClickGetAward();
    EXPECT_EQ(host->Calls().size(), before);
}

TEST_F(GiftTest, AClaimWhileTheWindowIsClosedStillPays) {
    auto window = Open(0, 0);
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n6"));
    // The window closes between the ad's start and its completion, so the payment must not depend
    // on the window being open.
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n7"));
    Seconds(0.5);
    CompleteAd();
    EXPECT_EQ(GameData::Instance().Save().glod, 500);
    EXPECT_EQ(GameData::Instance().Save().awardTimes, 1);
    // Showing the window again must read the save afresh: 5 - 1 = 4 claims left.
    mgr().showWindow<GiftPackgeWindow>();
    EXPECT_EQ(TextAt("GiftPackgeWindow/n5"), "今日可领取次数：4");
}

TEST_F(GiftTest, ALaunchOnALaterDayOffersFiveClaimsAgain) {
    // The save has used up its claims and was last refreshed one day before the day expected
    // below. It has to be written before BuildScene, which is where the reset happens.
    WriteSave(R"({"glod":2500,"awardTimes":5,"lastRefreshTime":"20260304","privacyType":1,"actorId":1,"skinId":20010,"getActor":"1","getSkin":"20010"})");
    BuildScene();  // the run manager's creation runs the daily reset
    EXPECT_EQ(GameData::Instance().Save().awardTimes, 0);
    EXPECT_EQ(GameData::Instance().Save().lastRefreshTime, "20260305");
    // The count that the reset left is passed back in, because Open overwrites it; a fixed 0 here
    // would hide a reset that had not worked.
    auto window = Open(GameData::Instance().Save().awardTimes, 2500);
    EXPECT_EQ(TextAt("GiftPackgeWindow/n5"), "今日可领取次数：5");
    EXPECT_EQ(Page(*window), GiftPackgeWindow::PAGE_LEFT);
}

}  // namespace
