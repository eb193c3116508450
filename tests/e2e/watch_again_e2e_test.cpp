// Watching a run again from the result pop-up: the collect page pays the run once and plays it
// again on the run screen, its revival included but no pop-up of it, to where it ended, then
// the main screen; the skip leaves at once; nothing of the watched run is paid or kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// Whether the run watched was slowed on its revival's pause page (the settings' speed, 100 to 85).
class WatchAgainE2eTest : public testing::TestWithParam<bool> {
protected:
    TempDir data;

    void SetUp() override { e2e_testing::WriteSave(data, R"({"privacyType":1,"glod":10})"); }

    /// A run with a lane change and one revival, failed again and on the collect page.
    std::unique_ptr<e2e_testing::GameSession> Collecting(bool slowedOnRevival = false) {
        auto game = std::make_unique<e2e_testing::GameSession>(data, "http://127.0.0.1:9/");
        game->ToMainScreen();
        game->Do("click MainView/n4\nstep\nkey left 0.1");
        UntilFailed(*game);
        game->Do("click ParkourFailView/n25\nhost onCompleteSeeAd\nstep 2");
        if (slowedOnRevival) {
            game->Do("click ParkourFailView/n40\nwait 1\nclick SettingsWindow/t1\nclick SettingsWindow/a6\n"
                     "click SettingsWindow/n0\nwait 1");
        }
        game->Do("click ParkourFailView/n29\nstep");
        UntilFailed(*game);
        game->Do("click ParkourFailView/n31\nstep");
        return game;
    }
    static void UntilFailed(e2e_testing::GameSession& game) {
        for (int second = 0; second < 90 && game.State("run")["isStart"].get<bool>(); ++second) game.Do("wait 1");
    }
    static bool FailViewShown(e2e_testing::GameSession& game) {
        const json views = game.State("views");  // held: the loop walks it
        for (const auto& view : views["views"]) {
            if (view["class"] == "ParkourFailView") return view["visible"].get<bool>();
        }
        return false;
    }
};

TEST_P(WatchAgainE2eTest, TheRunPlaysAgainToWhereItEndedAndPaysOnce) {
    auto game = Collecting(GetParam());
    const json ended = game->State("run");
    ASSERT_EQ(ended["resurrectionTimes"], 1);
    const auto lastBefore = std::filesystem::last_write_time(data.Path() / "replays" / "last.replay");

    game->Do("click ParkourFailView/n41\nstep 2");
    EXPECT_TRUE(game->Shown("ParkourView"));
    EXPECT_TRUE(game->State("replay")["playing"].get<bool>());
    EXPECT_EQ(game->Ui("visible ParkourView/n21"), true) << "the skip";
    game->Do("click ParkourView/n20\nstep");
    EXPECT_EQ(game->Text("ParkourView/n20"), "1倍速") << "at 2x, a tap goes back to 1x";

    // To its end, through its revival: no pop-up opens on the way.
    bool popUp = false;
    for (int second = 0; second < 120 && !game->Shown("MainView"); ++second) {
        game->Do("wait 0.5");
        popUp = popUp || FailViewShown(*game);
    }
    EXPECT_FALSE(popUp);
    ASSERT_TRUE(game->Shown("MainView"));
    const json watched = game->State("run");
    // To the last bit: a slowed run plays at the clocks it had, though it starts at 100 % while
    // the player's speed is 85 % by then.
    EXPECT_EQ(watched["dis"], ended["dis"]);
    EXPECT_EQ(watched["glod"], ended["glod"]);
    EXPECT_EQ(watched["resurrectionTimes"], 1);
    EXPECT_EQ(game->State("save")["glod"], 10 + ended["glod"].get<int>());
    EXPECT_FALSE(game->State("replay")["playing"].get<bool>());
    EXPECT_EQ(std::filesystem::last_write_time(data.Path() / "replays" / "last.replay"), lastBefore);
}

INSTANTIATE_TEST_SUITE_P(Clock, WatchAgainE2eTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("SlowedOnItsRevival") : std::string("AtFullSpeed");
                         });

TEST_F(WatchAgainE2eTest, TheSkipLeavesForTheMainScreenAtOnce) {
    auto game = Collecting();
    game->Do("click ParkourFailView/n41\nstep 2\nwait 1\nclick ParkourView/n21\nstep 2");
    EXPECT_TRUE(game->Shown("MainView"));
    EXPECT_FALSE(game->State("run")["isStart"].get<bool>());
    EXPECT_FALSE(game->State("replay")["playing"].get<bool>());
    // The next run is the player's own again.
    game->Do("click MainView/n4\nstep\nkey right 0.1\nstep 2");
    EXPECT_EQ(game->State("runner")["currentRoad"], 1);
}

}  // namespace
