// The role and skin shop: catalogue order, buying with coins, unlocking by ads, choosing,
// leaving, the preview, the lack-of-coins pop-up and saves that disagree with the tables.

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "data/game_data.h"
#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "host/ad_mgr.h"
#include "run_screens_fixture.h"
#include "screens/get_coin_tips_window.h"
#include "screens/gift_packge_window.h"
#include "run/pool_mgr.h"
#include "screens/main_view.h"
#include "screens/parkour_view.h"
#include "screens/suit_view.h"
#include "screens/coin_flight.h"
#include "ui/button.h"
#include "ui/graph_holder.h"
#include "ui/page_controller.h"
#include "ui/ui_paths.h"
#include "ui/virtual_list.h"
#include "view/view_dump.h"

namespace {

using parkour::AdMgr;
using parkour::GameData;
using parkour::SaveData;
using parkour::SuitView;
using parkour::SystemConfig;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Not;

// Runs the shop screen against edited saves and checks what it shows, what it writes and which
// host calls it makes. A test calls Open first, which builds the scene, applies the save edit and
// keeps the view in the shared shop pointer that the browsing helpers use. Clicks and readings
// then go through driver paths, so they meet the same visibility rules as the driver. Purchases
// and choices are checked in the save in memory and, where writing matters, in the file; ad
// progress moves on when CompleteAd plays the host's report.
class ShopTest : public screens_testing::RunScreensTest {
  public:
    /// The save as the shop will find it, then the shop opened from scratch.
    std::shared_ptr<SuitView> Open(const std::function<void(SaveData&)>& edit = {}) {
        // The scene comes before the edit because the run manager reads the save as the scene is
        // built. BuildScene does its work once, so a second Open in the same test keeps the scene
        // and the save left by the first.
        BuildScene();
        parkour::InstallViewPathRoots(context());
        if (edit) {
            edit(save());
            GameData::Instance().WriteSave();
        }
        // The view reads the save when shown, so the edit has to be in place by now. With no edit,
        // the save stays as it was.
        shop = mgr().showNextView<SuitView>();
        return shop;
    }
    SaveData& save() { return GameData::Instance().Save(); }
    // The raw text on disk, for proving that something was or was not written. A file that can't
    // be opened gives an empty string.
    std::string SavedFile() const {
        std::ifstream in(data->Path() / "Res" / "SaveData.json");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// An object by driver path ("SuitView/n11/#2/n4", "GetCoinTipsWindow/n8").
    ui::UiObject* At(const std::string& path) {
        std::string error;
        return context().Single<ui::UiPaths>().Resolve(path, error);
    }
    std::string TextAt(const std::string& path) {
        auto* field = dynamic_cast<ui::TextField*>(At(path));
        return field ? field->Text() : "<no text " + path + ">";
    }
    // Gives -1 when the path leads nowhere, the object is no component or it has no controller c1,
    // so a wrong path shows up as a mismatch with the expected page.
    int PageAt(const std::string& path) {
        auto* component = dynamic_cast<ui::UiComponent*>(At(path));
        auto* c1 = component ? component->GetController("c1") : nullptr;
        return c1 ? c1->SelectedIndex() : -1;
    }
    // False for an object that is hidden and also for a path that does not resolve.
    bool OnScreen(const std::string& path) {
        auto* object = At(path);
        return object && context().Single<ui::UiPaths>().IsOnScreen(*object);
    }
    /// Clicked as the driver clicks: refused when it is not on screen.
    bool ClickAt(const std::string& path) {
        auto* object = At(path);
        if (!object || !context().Single<ui::UiPaths>().IsOnScreen(*object)) return false;
        object->OnClick().Call();
        return true;
    }
    // Rows are positions in the list as now sorted, not role ids: with role 1 chosen on a fresh
    // save, row 2 is role 3. A failed assertion here ends this helper, not the calling test.
    void BrowseRole(int row) { ASSERT_TRUE(shop->roleList->ClickItem(row)); }
    void BrowseSkin(int row) { ASSERT_TRUE(shop->skinList->ClickItem(row)); }
    int Bar() const { return shop->buttonController->SelectedIndex(); }
    std::string AdTitle() const { return shop->adButton->Title(); }

    // The ids in the order the shop sorted them, which is the order of the list rows.
    std::vector<int> RoleIds() const {
        std::vector<int> ids;
        for (const auto& r : shop->actorConfigs) ids.push_back(r.id);
        return ids;
    }
    std::vector<int> SkinIds() const {
        std::vector<int> ids;
        for (const auto& s : shop->currentSkin) ids.push_back(s.id);
        return ids;
    }
    bool WindowShowing(const std::string& name) {
        auto* content = At(name);
        return content && context().Single<ui::UiPaths>().IsOnScreen(*content);
    }

    /// Host calls from the mark on.
    std::vector<std::string> MethodsSince(std::size_t mark) const {
        auto all = HostMethods();
        // The mark is the number of calls noted before the action. It is capped at the present
        // size so that the range can't start past the end.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end()};
    }

    // Set by Open and null before it. Later showNextView calls are expected to bring back this
    // same view, so tests go on reading it after leaving and returning.
    std::shared_ptr<SuitView> shop;
};

// One save and the lists it must lead to. The first four values after the name go into the save;
// the rest are expectations.
struct OrderCase {
    const char* name;
    const char* getActor;
    int actorId;
    const char* getSkin;
    int skinId;
    std::vector<int> roles;
    std::vector<int> skins;  ///< of the role shown first
    int skinIndex;           ///< the browsed skin
};

// Owned roles follow the order in which the save lists them, with the chosen one pulled to the
// front: "1,4,2" with 2 chosen gives 2, 1, 4, then the locked 3 and 5. Owned skins run the other
// way, so 20010 then 20012 gives 20012, 20010, then the locked 20011, and the chosen 20010 sits at
// index 1.
TEST_F(ShopTest, ListsShowTheChosenRoleFirstThenOwnedInUnlockOrderThenLockedAndOwnedSkinsLatestFirst) {
    const OrderCase cases[] = {
        {"owned 1,4,2 chosen 2", "1,4,2", 2, "20010,20040,20020", 20020, {2, 1, 4, 3, 5}, {20020, 20021}, 0},
        {"owned skins 10 then 12", "1", 1, "20010,20012", 20010, {1, 2, 3, 4, 5}, {20012, 20010, 20011}, 1},
        {"fresh save", "1", 1, "20010", 20010, {1, 2, 3, 4, 5}, {20010, 20011, 20012}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets all four fields, because the save carries over from the case before.
        Open([&](SaveData& s) {
            s.getActor = c.getActor;
            s.actorId = c.actorId;
            s.getSkin = c.getSkin;
            s.skinId = c.skinId;
        });
        ASSERT_NE(shop, nullptr);
        EXPECT_THAT(RoleIds(), ElementsAreArray(c.roles));
        EXPECT_THAT(SkinIds(), ElementsAreArray(c.skins));
        EXPECT_EQ(shop->currentSkinIndex, c.skinIndex);
        EXPECT_EQ(shop->skinList->SelectedIndex(), c.skinIndex);
        EXPECT_EQ(shop->roleList->SelectedIndex(), 0);
        EXPECT_EQ(Bar(), SuitView::PAGE_IN_USE);
        // Rows as the driver reads them: icon, name and owned or locked.
        for (std::size_t i = 0; i < c.roles.size(); ++i) {
            const std::string row = "SuitView/n11/#" + std::to_string(i);
            auto* icon = dynamic_cast<ui::Loader*>(At(row + "/n4"));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->Url(), "Game/Icon/Role/" + std::to_string(c.roles[i]));
            // Commas are put around the whole list and around the id, so that an id matches as a
            // full entry and not as part of a longer number.
            const std::string owners = std::string(",") + c.getActor + ",";
            const bool owned = owners.find("," + std::to_string(c.roles[i]) + ",") != std::string::npos;
            EXPECT_EQ(PageAt(row), owned ? SuitView::ROW_OWNED : SuitView::ROW_LOCKED) << row;
        }
        EXPECT_EQ(PageAt("SuitView/n13/n15/#0"), SuitView::ROW_OWNED);
        EXPECT_EQ(TextAt("SuitView/n15"), shop->actorConfigs[0].actor_name);
    }
}

// Role 9 and skin 77777 are dropped with an error, and the repeated 4 counts once. That leaves 4
// and 1 as owned roles, so the shop opens on role 4 with skin 20040.
TEST_F(ShopTest, ASaveNamingRowsTheTablesLackOpensOnTheFirstOwnedRoleInItsBaseSkin) {
    Open([](SaveData& s) {
        s.getActor = "9,4,4,1";
        s.actorId = 9;
        s.getSkin = "20040,77777,20010";
        s.skinId = 77777;
    });
    ASSERT_NE(shop, nullptr);
    EXPECT_THAT(RoleIds(), ElementsAre(4, 1, 2, 3, 5));
    EXPECT_THAT(SkinIds(), ElementsAre(20040, 20041));
    EXPECT_EQ(shop->currentSkinIndex, 0);
    EXPECT_EQ(shop->role->Object().Name(), "M4S0");
    EXPECT_TRUE(log.HasError({"role 9", "skipped"}));
    EXPECT_TRUE(log.HasError({"skin 77777", "skipped"}));
    EXPECT_TRUE(log.HasError({"SuitView: the chosen role 9 is not an owned role", "opens on role 4"}));
    EXPECT_TRUE(log.HasError({"SuitView: the chosen skin 77777 is not a skin of the browsed role 4"}));
    // Not the chosen pair, so it can be chosen; choosing it mends the save.
    EXPECT_EQ(Bar(), SuitView::PAGE_USE);
    ASSERT_TRUE(ClickAt("SuitView/n9/n11"));
    EXPECT_EQ(save().actorId, 4);
    EXPECT_EQ(save().skinId, 20040);
}

// Buying needs more coins than the price, not just as many: 300 coins against a price of 300 is
// refused.
TEST_F(ShopTest, APriceEqualToTheCoinTotalOpensTheLackOfCoinsWindowAndWritesNothing) {
    Open([](SaveData& s) { s.glod = 300; });
    BrowseRole(1);  // role 2, 300 coins
    ASSERT_EQ(Bar(), SuitView::PAGE_COIN);
    EXPECT_EQ(TextAt("SuitView/n9/n10/n6"), "300");
    // Taken after browsing, so any difference later would come from the purchase attempt.
    const std::string before = SavedFile();

    ASSERT_TRUE(ClickAt("SuitView/n9/n10"));
    EXPECT_TRUE(WindowShowing("GetCoinTipsWindow"));
    EXPECT_EQ(save().glod, 300);
    EXPECT_EQ(save().getActor, "1");
    EXPECT_EQ(SavedFile(), before);
    Seconds(0.5);
    EXPECT_TRUE(WindowShowing("GetCoinTipsWindow")) << "stays until a button is pressed";

    ASSERT_TRUE(ClickAt("GetCoinTipsWindow/n0"));
    Seconds(0.5);
    EXPECT_FALSE(WindowShowing("GetCoinTipsWindow"));
}

// The smallest total that buys role 2: 301 less 300 leaves 1. The base skin 20020 joins the owned
// skins in the same step, so the role can be used at once.
TEST_F(ShopTest, OneCoinMoreThanThePriceUnlocksTheRoleWithItsBaseSkinAndSaysSo) {
    Open([](SaveData& s) { s.glod = 301; });
    BrowseRole(1);
    // Drops the sounds of opening and browsing, so the unlock sound found below belongs to the
    // purchase.
    sounds.clear();
    ASSERT_TRUE(ClickAt("SuitView/n9/n10"));
    EXPECT_THAT(sounds, Contains("dialog play Audio/unlock"));
    EXPECT_EQ(save().glod, 1);
    EXPECT_EQ(save().getActor, "1,2");
    EXPECT_EQ(save().getSkin, "20010,20020");
    EXPECT_NE(SavedFile().find(R"("glod":1,)"), std::string::npos) << "deduction and unlock written together";
    EXPECT_NE(SavedFile().find(R"("getActor":"1,2")"), std::string::npos);
    EXPECT_EQ(TextAt("SuitView/n1"), "1");
    EXPECT_EQ(TextAt("TipsView/n1"), "角色解锁成功");
    EXPECT_GT(context().Single<parkour::CoinFlight>().Pieces(), 0u) << "celebrated on its pedestal";
    // No frame has run since the click, so the pedestal must already be enlarged when the purchase
    // returns.
    EXPECT_GT(At("SuitView/n17/turntable")->Scale().x, 1.0f) << "the pedestal pops";
    EXPECT_FALSE(WindowShowing("GetCoinTipsWindow"));
    // Still browsing role 2, now owned, in its now owned base skin.
    EXPECT_EQ(shop->currentRoleIndex, 1);
    EXPECT_EQ(PageAt("SuitView/n11/#1"), SuitView::ROW_OWNED);
    EXPECT_EQ(PageAt("SuitView/n13/n15/#0"), SuitView::ROW_OWNED);
    EXPECT_EQ(Bar(), SuitView::PAGE_USE);
}

// Locked rows wear their price, by coins or by ads watched of those asked for; owned rows none.
TEST_F(ShopTest, LockedRowsShowTheirPriceWithTheCoinOrTheAdMarkAndOwnedRowsShowNone) {
    // An ad task entry is an id and a count closed by a semicolon, so this is one ad watched for
    // role 3, shown as 1/3.
    Open([](SaveData& s) { s.getAdTask = "3,1;"; });
    EXPECT_FALSE(OnScreen("SuitView/n11/#0/tag")) << "the owned first role";
    EXPECT_EQ(TextAt("SuitView/n11/#1/tag/price"), "300");
    EXPECT_TRUE(OnScreen("SuitView/n11/#1/tag/coin"));
    EXPECT_FALSE(OnScreen("SuitView/n11/#1/tag/play"));
    EXPECT_EQ(TextAt("SuitView/n11/#2/tag/price"), "1/3");
    EXPECT_TRUE(OnScreen("SuitView/n11/#2/tag/play"));
    EXPECT_FALSE(OnScreen("SuitView/n11/#2/tag/coin"));
    // A locked role's base skin costs nothing and comes with it: the lock without a tag reading 0.
    BrowseRole(1);
    EXPECT_FALSE(OnScreen("SuitView/n13/n15/#0/tag"));
    EXPECT_TRUE(OnScreen("SuitView/n13/n15/#0/lock"));
    EXPECT_TRUE(OnScreen("SuitView/n13/n15/#1/tag"));
}

// Three watched ads take the title from 0/3 to 3/3 but leave the role locked. The fourth press
// finds the count full, plays no ad and unlocks role 3 with skin 20030.
TEST_F(ShopTest, AnAdUnlockedRoleCountsEachWatchedAdAndTheNextPressAfterTheLastUnlocksWithoutAnAd) {
    Open();
    BrowseRole(2);  // role 3: three ads
    ASSERT_EQ(Bar(), SuitView::PAGE_AD);
    EXPECT_EQ(AdTitle(), "0/3获得TA");
    for (int watched = 1; watched <= 3; ++watched) {
        // Noted anew in each round, so the expected pair of host calls covers this press alone.
        const auto mark = host->Calls().size();
        ASSERT_TRUE(ClickAt("SuitView/n9/n9"));
        EXPECT_THAT(MethodsSince(mark), ElementsAre("PlayAdVideo", "ClickAd"));
        EXPECT_EQ(AdMgr::Instance().adType, AdMgr::TYPE_GET_SUIT_TIMES);
        EXPECT_EQ(AdMgr::Instance().adIndex, 3);
        CompleteAd();
        EXPECT_EQ(AdTitle(), std::to_string(watched) + "/3获得TA");
        EXPECT_EQ(save().getAdTask, "3," + std::to_string(watched) + ";");
    }
    // The last ad fills the count without granting the role; that is left to the next press.
    EXPECT_EQ(save().getActor, "1");
    const auto mark = host->Calls().size();
    ASSERT_TRUE(ClickAt("SuitView/n9/n9"));
    EXPECT_THAT(MethodsSince(mark), Not(Contains("PlayAdVideo")));
    EXPECT_EQ(save().getActor, "1,3");
    EXPECT_EQ(save().getSkin, "20010,20030");
    EXPECT_EQ(save().getAdTask, "3,3;") << "the count stays after the unlock";
    EXPECT_EQ(Bar(), SuitView::PAGE_USE);
}

// Roles and skins share one task list keyed by id. The entry for role 5 keeps its place and the
// new one for skin 20012 is added behind it.
TEST_F(ShopTest, AdCountsAreRewrittenInInsertionOrderAndASkinCountsUnderItsOwnId) {
    Open([](SaveData& s) { s.getAdTask = "5,1;"; });
    BrowseSkin(2);  // role 1's 20012: two ads
    ASSERT_EQ(Bar(), SuitView::PAGE_AD);
    EXPECT_EQ(AdTitle(), "0/2获得TA");
    ASSERT_TRUE(ClickAt("SuitView/n9/n9"));
    EXPECT_EQ(AdMgr::Instance().adIndex, 20012);
    CompleteAd();
    EXPECT_EQ(save().getAdTask, "5,1;20012,1;");
    EXPECT_EQ(AdTitle(), "1/2获得TA");
}

TEST_F(ShopTest, AnAdThatIsNotWatchedToTheEndCountsNothingAndARepeatedReportCountsOnce) {
    Open();
    BrowseRole(2);
    ASSERT_TRUE(ClickAt("SuitView/n9/n9"));
    // The press alone starts the ad and must not add to the count.
    EXPECT_EQ(save().getAdTask, "");
    CompleteAd();
    // No ad is in progress any more, so this second report has to leave the count at 1.
    CompleteAd();
    EXPECT_EQ(save().getAdTask, "3,1;");
}

// Choosing needs a role and a skin that are both owned. Role 1 is the chosen one at first, so role
// 4 stands in row 1, and its later skin 20041 leads its skins.
TEST_F(ShopTest, UsingAnOwnedPairWritesTheChoiceAndShowsItInUse) {
    Open([](SaveData& s) {
        s.getActor = "1,4";
        s.getSkin = "20010,20040,20041";
    });
    BrowseRole(1);  // role 4, latest owned skin 20041 first
    EXPECT_THAT(SkinIds(), ElementsAre(20041, 20040));
    EXPECT_EQ(Bar(), SuitView::PAGE_USE);
    EXPECT_FALSE(At("SuitView/n9/n10")->VisibleInTree()) << "each page shows only its own button";
    ASSERT_TRUE(ClickAt("SuitView/n9/n11"));
    EXPECT_EQ(save().actorId, 4);
    EXPECT_EQ(save().skinId, 20041);
    EXPECT_NE(SavedFile().find(R"("actorId":4,"skinId":20041)"), std::string::npos);
    EXPECT_EQ(Bar(), SuitView::PAGE_IN_USE);
    EXPECT_FALSE(ClickAt("SuitView/n9/n11")) << "the use button is gone while in use";
    ASSERT_TRUE(ClickAt("SuitView/n2"));
    auto main = mgr().findView<parkour::MainView>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->role, nullptr);
    EXPECT_EQ(main->role->Object().Name(), "M4S1") << "the main screen previews the new choice";
    // Showing the shop again sorts the lists by the new choice: role 4 moves to row 0 and role 1
    // to row 1.
    mgr().showNextView<SuitView>();

    // A locked skin of an owned role is for sale by itself; role 1 now follows the chosen role 4.
    BrowseRole(1);
    BrowseSkin(1);
    EXPECT_EQ(shop->BrowsedSkin()->id, 20011);
    EXPECT_EQ(Bar(), SuitView::PAGE_COIN);
    EXPECT_EQ(TextAt("SuitView/n9/n10/n6"), "200");
}

// Each browse swaps the preview for another model, named by role and skin position: role 1 in its
// second skin is M1S1. The model must stay still, so gravity and collider are off.
TEST_F(ShopTest, ThePreviewShowsTheBrowsedRoleInTheBrowsedSkinStillAndTurnsWithSwipes) {
    Open();
    auto first = shop->role;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Name(), "M1S0");
    BrowseSkin(1);
    ASSERT_NE(shop->role, first);
    auto& model = shop->role->Object();
    EXPECT_EQ(model.Name(), "M1S1");
    EXPECT_EQ(shop->roleGraph->Wrapper()->Target(), &model);
    EXPECT_FALSE(first->Object().ActiveSelf()) << "the model it replaced is put away";
    EXPECT_TRUE(shop->role->isUI);
    EXPECT_FALSE(shop->role->rigidbody->gravity);
    EXPECT_FALSE(shop->role->collider->Enabled());
    // The pool hands out a role for the same model name; the shop's preview has to be a different
    // object, so that changes to one do not show on the other.
    EXPECT_NE(shop->role, parkour::PoolMgr::Ins().CreateRoleUIFromPoll("M1S1")->GetComponent<parkour::Role>())
        << "the shop has its own instance";
    EXPECT_EQ(shop->roleGraph->Position(), SuitView::ROLE_AT);

    // Another role with as many skins: the skin rows show its skins, not the last role's.
    BrowseRole(4);
    auto* icon = dynamic_cast<ui::Loader*>(At("SuitView/n13/n15/#2/n4"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Url(), "Game/Icon/Skin/20052");
    EXPECT_EQ(shop->role->Object().Name(), "M5S0");
    BrowseSkin(1);

    auto& turned = shop->role->Object();
    const float yaw = turned.GetTransform().LocalEulerAngles().y;
    // Each move turns the model by a fixed 5 degrees whatever its length, with the direction taken
    // from the previous point: 30, 40, then back to 20.
    shop->OnSwipeBegin({0, 0});
    shop->OnSwipeMove({30, 0});  // right: -5
    shop->OnSwipeMove({40, 0});  // right: -5
    shop->OnSwipeMove({20, 5});  // left: +5
    // The net turn is -5 degrees. Adding 360 before the remainder makes it 355, whether the engine
    // reports the angle as negative or wrapped.
    EXPECT_NEAR(std::fmod(turned.GetTransform().LocalEulerAngles().y - yaw + 360.0f, 360.0f), 355.0f, 0.01f);
}

struct LeaveCase {
    const char* name;
    std::vector<int> statuses;
    bool interstitial;
};

// Entry two is counted from zero, so it is the third in the list: {0, 0, 1} brings an
// interstitial, while {1, 1} has no such entry and brings none.
TEST_F(ShopTest, LeavingOpensTheMainScreenWithAnInterstitialOnlyWhenEntryTwoIsSwitchedOn) {
    const LeaveCase cases[] = {
        {"three entries, entry 2 on", {0, 0, 1}, true},
        {"three entries, entry 2 off", {1, 1, 0}, false},
        {"two entries", {1, 1}, false},
        {"no list", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // An empty case stands for a list that was never received, so the configs are reset rather
        // than set to a list of length zero.
        if (!c.statuses.empty()) {
            std::vector<SystemConfig> configs(c.statuses.size());
            for (std::size_t i = 0; i < configs.size(); ++i) configs[i].config_status = c.statuses[i];
            GameData::Instance().configs = configs;
        } else {
            GameData::Instance().configs.reset();
        }
        const auto mark = host->Calls().size();
        ASSERT_TRUE(ClickAt("SuitView/n2"));
        const auto methods = MethodsSince(mark);
        // Counts the one method and ignores other host calls made on leaving.
        EXPECT_EQ(std::count(methods.begin(), methods.end(), "ShowInterstitialAd"), c.interstitial ? 1 : 0)
            << testing::PrintToString(methods);
        auto main = mgr().findView<parkour::MainView>();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->IsShown());
        EXPECT_FALSE(shop->IsShown());
    }
}

// The coins run 100, 600 after the gift's 500, then 300 once role 2 is bought. Role 4 at 800 is
// then out of reach, which opens the window a second time for its other button.
TEST_F(ShopTest, TheLackOfCoinsWindowLeadsToARunAndToTheGiftWhoseClaimUpdatesTheShopTotal) {
    Open([](SaveData& s) { s.glod = 100; });
    BrowseRole(1);
    ASSERT_TRUE(ClickAt("SuitView/n9/n10"));
    ASSERT_TRUE(ClickAt("GetCoinTipsWindow/n8"));
    Seconds(0.5);
    EXPECT_FALSE(WindowShowing("GetCoinTipsWindow"));
    ASSERT_TRUE(WindowShowing("GiftPackgeWindow"));
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n6"));
    CompleteAd();
    EXPECT_EQ(save().glod, 600);
    // The shop is still open under the gift window, so its total has to follow without being shown
    // again.
    EXPECT_EQ(TextAt("SuitView/n1"), "600");
    ASSERT_TRUE(ClickAt("GiftPackgeWindow/n7"));
    Seconds(0.5);

    // Now the role is affordable.
    ASSERT_TRUE(ClickAt("SuitView/n9/n10"));
    EXPECT_EQ(save().glod, 300);
    EXPECT_EQ(save().getActor, "1,2");

    // Short of coins again: the other way out is a run.
    BrowseRole(3);  // role 4, 800 coins
    ASSERT_TRUE(ClickAt("SuitView/n9/n10"));
    ASSERT_TRUE(ClickAt("GetCoinTipsWindow/n7"));
    Seconds(0.5);
    EXPECT_FALSE(WindowShowing("GetCoinTipsWindow"));
    auto run = mgr().findView<parkour::ParkourView>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsShown());
    EXPECT_FALSE(shop->IsShown());
}

// Browsing to row 3 first leaves state that the next show must discard. The save is changed in
// memory alone, and going to the main screen and back must put role 5 first and browse row 0
// again.
TEST_F(ShopTest, EveryShowRebuildsFromTheSave) {
    Open();
    BrowseRole(3);
    save().getActor = "1,5";
    save().actorId = 5;
    save().getSkin = "20010,20050";
    save().skinId = 20050;
    mgr().showNextView<parkour::MainView>();
    mgr().showNextView<SuitView>();
    EXPECT_THAT(RoleIds(), ElementsAre(5, 1, 2, 3, 4));
    EXPECT_EQ(shop->currentRoleIndex, 0);
    EXPECT_EQ(shop->role->Object().Name(), "M5S0");
    EXPECT_EQ(Bar(), SuitView::PAGE_IN_USE);
}

}  // namespace
