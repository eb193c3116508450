// The core loop through the real executable against the reference server: a run from the main
// screen's start button to a failure, collecting (plain and doubled), revivals up to the limit,
// giving up, and steering by swipes.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "../net/server_process.h"
#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::Contains;
using testing_support::TempDir;

/// The game against the reference server, with the run's own waits.
class Game : public e2e_testing::GameSession {
  public:
    Game(const TempDir& data, const std::string& server, const std::string& script = "-")
        : GameSession(data, server, e2e_testing::ErrorLines::Fail, script) {}

    /// Runs until the runner has failed (the run stopped with the pop-up on its failure page).
    bool UntilFailed(int seconds = 90) {
        // One second passes per turn, so the default gives a run 90 seconds to fail. The state is
        // read before the first wait, so a run that has already stopped returns at once. Stopping
        // is not enough: the pop-up's pause is page 2 and a missing controller reads as -1, and
        // both give false.
        for (int i = 0; i < seconds; ++i) {
            if (!State("run")["isStart"].get<bool>()) return Page("ParkourFailView") == 0;
            Do("wait 1");
        }
        return false;
    }
};

// Each test has its own data folder and server process. SetUp writes the save before any game
// starts, so a test that needs other starting values must overwrite it before it creates a Game or
// calls Failed.
class CoreLoopE2eTest : public testing::Test {
  protected:
    TempDir data;
    net_testing::ServerProcess server;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no game is started without
        // a server address.
        ASSERT_FALSE(server.Url().empty());
        e2e_testing::WriteSave(data, R"({"maxDistance":100,"glod":10,"privacyType":1})");
    }
    /// A game on the run screen's failure page after a run with no input.
    std::unique_ptr<Game> Failed() {
        auto game = std::make_unique<Game>(data, server.Url());
        game->ToMainScreen();
        // The step gives the click a frame to take effect. UntilFailed looks at isStart before it
        // waits, so a run that had not begun yet would be taken for one that had stopped.
        game->Do("click MainView/n4\nstep");
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(game->UntilFailed());
        return game;
    }
};

TEST_F(CoreLoopE2eTest, ARunFromTheStartButtonWithNoInputEndsInTheFailurePage) {
    // The commands come from the script file here, so nothing is sent with Do; All closes the
    // input and collects the whole output for sorting afterwards.
    Game game(data, server.Url(), std::string(PARKOUR_E2E_SCRIPTS) + "/core_run_to_fail.script");
    const auto lines = game.All();
    EXPECT_EQ(game.Wait(), 0);
    std::vector<json> runs, ui;
    std::optional<json> views;
    // The run dumps are kept in order, to compare the start with the end, while each views dump
    // replaces the one before, leaving the last.
    for (const auto& line : lines) {
        if (line["kind"] == "state" && line["key"] == "run") runs.push_back(line["value"]);
        if (line["kind"] == "state" && line["key"] == "views") views = line["value"];
        if (line["kind"] == "ui") ui.push_back(line);
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0]["isStart"].get<bool>());
    EXPECT_FALSE(runs[1]["isStart"].get<bool>()) << "the runner met a hazard within 40 s";
    EXPECT_GT(runs[1]["dis"].get<double>(), 0);
    ASSERT_TRUE(views.has_value());
    std::vector<std::string> shown;
    for (const auto& view : (*views)["views"]) {
        if (view["visible"].get<bool>()) shown.push_back(view["class"].get<std::string>());
    }
    // ElementsAre also fixes the order and allows no further visible view, so the run screen must
    // still be shown along with the pop-up.
    EXPECT_THAT(shown, testing::ElementsAre("TouchScreenView", "ParkourView", "ParkourFailView"));
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_EQ(ui[0]["page"], 0);
    EXPECT_EQ(ui[1]["text"], "剩余可复活数：10");
}

TEST_F(CoreLoopE2eTest, DeclineThenCollectPaysIntoTheSaveShowsTheShopHintAndAnInterstitial) {
    // A best distance of 0 lets any run set a new one. With the fixture's 100, a run of 80 would
    // not be a record, and the saved value could not be compared with the distance on the failure
    // page.
    e2e_testing::WriteSave(data, R"({"maxDistance":0,"glod":10,"privacyType":1})");
    auto game = Failed();
    // Coins and distance are read before the clicks that leave the page, as the amounts the save
    // must match later. With 7 coins collected, the balance has to go from 10 to 17.
    const int coins = game->State("run")["glod"].get<int>();
    const std::string distance = game->Text("ParkourFailView/n6");
    game->Do("click ParkourFailView/n31");
    EXPECT_EQ(game->Page("ParkourFailView"), 1);
    const auto lines = game->Do("click ParkourFailView/n32\nstep 20");
    EXPECT_THAT(Game::HostCalls(lines), testing::ElementsAre("ShowInterstitialAd", "ClickAd"));

    const json save = game->State("save");
    EXPECT_EQ(save["glod"], 10 + coins);
    EXPECT_EQ(std::to_string(save["maxDistance"].get<int>()) + "米", distance);
    EXPECT_EQ(save["type"], 1);
    EXPECT_EQ(game->Ui("visible MainView/n17"), true) << "the shop hint";
    EXPECT_EQ(game->Text("MainView/n4/n0/n4"), "最佳成绩：" + std::to_string(save["maxDistance"].get<int>()) + "米");
}

TEST_F(CoreLoopE2eTest, DoubleAfterAWatchedAdPaysTwiceTheCoinsNeverThreeTimes) {
    auto game = Failed();
    const int coins = game->State("run")["glod"].get<int>();
    game->Do("click ParkourFailView/n31");
    // The click only requests the ad. The payment depends on the host's onCompleteSeeAd message,
    // which the test sends itself further down.
    EXPECT_THAT(Game::HostCalls(game->Do("click ParkourFailView/n23")), testing::ElementsAre("PlayAdVideo", "ClickAd"));
    EXPECT_EQ(game->State("save")["glod"], 10) << "nothing before the ad is watched";
    // The completion is reported twice on purpose, and the second report must add nothing. With 7
    // coins the balance ends at 10 + 14 = 24, not 31.
    game->Do("host onCompleteSeeAd\nstep\nhost onCompleteSeeAd\nstep 20");
    EXPECT_EQ(game->State("save")["glod"], 10 + 2 * coins);
    EXPECT_EQ(game->Text("MainView/n6"), std::to_string(10 + 2 * coins));
}

TEST_F(CoreLoopE2eTest, ARevivalLandsOnThePauseAndContinueGivesThreeSecondsOfInvincibility) {
    auto game = Failed();
    EXPECT_THAT(Game::HostCalls(game->Do("click ParkourFailView/n25")), testing::ElementsAre("PlayAdVideo", "ClickAd"));
    EXPECT_EQ(game->Page("ParkourFailView"), 0) << "nothing until the ad is watched";
    // The host message is delivered at the next frame, not when the line is read, so steps are
    // needed before the page can change.
    game->Do("host onCompleteSeeAd\nstep 2");
    EXPECT_EQ(game->Page("ParkourFailView"), 2);
    EXPECT_EQ(game->Text("ParkourFailView/n33"), "剩余可复活数：9");
    EXPECT_EQ(game->State("run")["resurrectionTimes"], 1);

    game->Do("click ParkourFailView/n29\nstep");
    EXPECT_TRUE(game->State("run")["isStart"].get<bool>());
    // A frame has passed since the click on continue, so the whole seconds left may already read 2
    // instead of 3.
    EXPECT_GE(game->State("runner")["isInvincible"].get<int>(), 2);
    // Four seconds are longer than the three granted, so the count must have reached 0 and not
    // gone below it.
    game->Do("wait 4");
    EXPECT_EQ(game->State("runner")["isInvincible"], 0);
}

TEST_F(CoreLoopE2eTest, TheTenthRevivalIsAllowedAndTheEleventhRefusedWithATip) {
    auto game = Failed();
    // Every turn begins and ends on the failure page, which is where the revive button of the next
    // turn is clicked. The label counts down from 9 after the first revival to 0 after the tenth.
    for (int revival = 1; revival <= 10; ++revival) {
        SCOPED_TRACE(revival);
        game->Do("click ParkourFailView/n25\nhost onCompleteSeeAd\nstep 2");
        ASSERT_EQ(game->State("run")["resurrectionTimes"], revival);
        ASSERT_EQ(game->Text("ParkourFailView/n33"), "剩余可复活数：" + std::to_string(10 - revival));
        game->Do("click ParkourFailView/n29\nstep");
        ASSERT_TRUE(game->UntilFailed());
    }
    const auto lines = game->Do("click ParkourFailView/n25\nstep");
    EXPECT_TRUE(Game::HostCalls(lines).empty()) << "no ad is requested";
    EXPECT_EQ(game->Text("TipsView/n1"), "无复活次数！");
    EXPECT_EQ(game->State("run")["resurrectionTimes"], 10);
}

TEST_F(CoreLoopE2eTest, GiveUpFromThePauseChangesNothingInTheSave) {
    auto game = std::make_unique<Game>(data, server.Url());
    game->ToMainScreen();
    // The whole save is compared as JSON later, so a change to any field counts, not just to coins
    // or distance.
    const json before = game->State("save");
    game->Do("click MainView/n4\nwait 2\nclick ParkourView/n3\nstep");
    EXPECT_EQ(game->Page("ParkourFailView"), 2);
    EXPECT_THAT(Game::HostCalls(game->Do("click ParkourFailView/n28\nstep 20")), Contains("ShowInterstitialAd"));
    EXPECT_EQ(game->State("save"), before);
    EXPECT_EQ(game->Ui("visible MainView/n4"), true);
}

TEST_F(CoreLoopE2eTest, SwipesSteerPastTheDeadZoneOneCommandPerGesture) {
    Game game(data, server.Url());
    game.ToMainScreen();
    game.Do("click MainView/n4\nstep");
    // Each call sends a fresh dump, so the lambdas give the state at the moment they are called.
    auto road = [&game] { return game.State("runner")["currentRoad"].get<int>(); };
    auto jumping = [&game] { return game.State("runner")["isJump"].get<bool>(); };

    // Moves of 3 units each: the gesture begins at 9 (past the 8-unit drag sensitivity).
    game.Do("swipe ParkourView/n5 12 0 4\nstep 15");
    EXPECT_EQ(road(), 0) << "3 units right of the begin: inside the dead zone";
    game.Do("swipe ParkourView/n5 15 0 5\nstep 15");
    EXPECT_EQ(road(), 1) << "the same gesture passed 5 units";
    // The mirror of the first swipe: the gesture begins at -9 and ends 3 units further left, so
    // the runner stays in lane 1.
    game.Do("swipe ParkourView/n5 -12 0 4\nstep 15");
    EXPECT_EQ(road(), 1);
    game.Do("swipe ParkourView/n5 -15 0 5\nstep 15");
    EXPECT_EQ(road(), 0);
    game.Do("swipe ParkourView/n5 0 40 4\nstep 15");
    EXPECT_EQ(road(), 0);
    EXPECT_FALSE(jumping()) << "a downward move does nothing";
    // Twenty moves of 10 units go past the 5-unit threshold many times over, yet the lane changes
    // from 0 to -1 only.
    game.Do("swipe ParkourView/n5 -200 0 20\nstep 15");
    EXPECT_EQ(road(), -1) << "one lane per gesture, however long";
    // No extra steps follow this swipe, so the flag is read before the jump can be over.
    game.Do("swipe ParkourView/n5 0 -40 4");
    EXPECT_TRUE(jumping());
    EXPECT_TRUE(game.State("run")["isStart"].get<bool>()) << "the run went on through every gesture";
}

}  // namespace
