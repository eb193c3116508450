// The shop through the real executable: from the main screen into the shop, buying a role,
// choosing it, back to the main screen, then a run with that role; and the daily gift from the
// main screen's gift button.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::Contains;
using testing::Not;
using testing_support::TempDir;

/// The game without a server.
class Game : public e2e_testing::GameSession {
  public:
    // A closed loopback port: the configuration request fails at once and no outside host is tried.
    explicit Game(const TempDir& data) : GameSession(data, "http://127.0.0.1:9/") {}
};

class ShopE2eTest : public testing::Test {
  protected:
    TempDir data;
};

TEST_F(ShopE2eTest, BuyAndChooseARoleInTheShopThenRunWithIt) {
    // The save has to be in place before the game starts. It names no owned roles, so the lists
    // checked after the purchase also show what a player owns from the beginning.
    e2e_testing::WriteSave(data, R"({"glod":1000,"type":1,"privacyType":1})");
    Game game(data);
    game.ToMainScreen();
    ASSERT_TRUE(game.Shown("MainView"));

    game.Do("click MainView/n9\nstep");
    ASSERT_TRUE(game.Shown("SuitView"));
    EXPECT_FALSE(game.Shown("MainView"));
    EXPECT_EQ(game.Text("SuitView/n1"), "1000");
    EXPECT_EQ(game.Text("SuitView/n15"), "小飞");
    // The pages of n9 follow the state of the selected role: 3 in use, 1 not bought yet, 2 owned
    // but not chosen. The test passes through them as 3, 1, 2, 3.
    EXPECT_EQ(game.Page("SuitView/n9"), 3) << "the chosen pair is in use";
    EXPECT_EQ(game.State("save")["type"], 2) << "the shop hint is dismissed";

    // List positions count from zero, so this selects the second role. Selecting only shows it
    // with its price; nothing is paid yet.
    game.Do("list-click SuitView/n11 1\nstep");
    EXPECT_EQ(game.Text("SuitView/n15"), "阿杰");
    EXPECT_EQ(game.Page("SuitView/n11/#1"), 1) << "locked";
    EXPECT_EQ(game.Page("SuitView/n9"), 1);
    EXPECT_EQ(game.Text("SuitView/n9/n10/n6"), "300");
    EXPECT_EQ(game.Ui("visible SuitView/n9/n9"), false);

    game.Do("click SuitView/n9/n10\nstep");
    json save = game.State("save");
    // 1000 coins less the price of 300.
    EXPECT_EQ(save["glod"], 700);
    EXPECT_EQ(save["getActor"], "1,2");
    EXPECT_EQ(save["getSkin"], "20010,20020");
    EXPECT_EQ(game.Text("SuitView/n1"), "700");
    EXPECT_EQ(game.Page("SuitView/n11/#1"), 0) << "owned";
    // Buying does not put the role to use: the page is 2, and the separate click on n11 below is
    // what changes actorId and skinId.
    EXPECT_EQ(game.Page("SuitView/n9"), 2);

    // A drag between buying and choosing must not alter the selection: the click after it still
    // chooses role 2.
    game.Do("swipe SuitView/n17 120 0\nstep");
    game.Do("click SuitView/n9/n11\nstep");
    save = game.State("save");
    EXPECT_EQ(save["actorId"], 2);
    EXPECT_EQ(save["skinId"], 20020);
    EXPECT_EQ(game.Page("SuitView/n9"), 3);

    const auto back = game.Do("click SuitView/n2\nstep 2");
    EXPECT_THAT(Game::HostCalls(back), Not(Contains("ShowInterstitialAd"))) << "no configuration list arrived";
    ASSERT_TRUE(game.Shown("MainView"));
    EXPECT_FALSE(game.Shown("SuitView"));
    EXPECT_EQ(game.Text("MainView/n6"), "700");

    game.Do("click MainView/n4\nstep 3");
    ASSERT_TRUE(game.Shown("ParkourView"));
    // The run takes its model from the role saved in the shop, without a restart of the game.
    EXPECT_EQ(game.State("runner")["model"], "M2S0");
    EXPECT_TRUE(game.State("run")["isStart"].get<bool>());
    game.Do("wait 1");
    EXPECT_GT(game.State("run")["dis"].get<double>(), 0);
    game.Quit();
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(ShopE2eTest, TheGiftButtonOpensTheGiftWhoseLastClaimOfTheDayPaysAndRemovesTheButton) {
    // Four claims are already used and the window offers one more, so the limit is five a day.
    // That makes this claim the last one.
    e2e_testing::WriteSave(data, R"({"glod":5,"awardTimes":4,"privacyType":1})");
    Game game(data);
    game.ToMainScreen();
    game.Do("click MainView/n10\nstep");
    EXPECT_EQ(game.Text("GiftPackgeWindow/n5"), "今日可领取次数：1");
    EXPECT_EQ(game.Page("GiftPackgeWindow"), 0);

    // The click only asks the host for the video. The reward follows the host's completion report,
    // which the script sends itself.
    const auto claim = game.Do("click GiftPackgeWindow/n6\nstep\nhost onCompleteSeeAd\nstep");
    EXPECT_THAT(Game::HostCalls(claim), Contains("PlayAdVideo"));
    const json save = game.State("save");
    // 5 coins plus a gift of 500.
    EXPECT_EQ(save["glod"], 505);
    EXPECT_EQ(save["awardTimes"], 5);
    EXPECT_EQ(game.Text("GiftPackgeWindow/n5"), "今日可领取次数：0");
    // With no claim left the window turns from page 0 to page 1 and hides its claim button.
    EXPECT_EQ(game.Page("GiftPackgeWindow"), 1);
    EXPECT_EQ(game.Ui("visible GiftPackgeWindow/n6"), false);
    EXPECT_EQ(game.Text("MainView/n6"), "505");

    // A repeated completion report pays nothing more.
    game.Do("host onCompleteSeeAd\nstep");
    EXPECT_EQ(game.State("save")["glod"], 505);
    game.Quit();
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
