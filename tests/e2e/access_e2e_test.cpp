// The access options through the real executable: the settings file read at start reaching the
// run's clock, and a key rebound in the pop-up playing the run and kept for the next start.

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

class AccessE2eTest : public testing::Test {
  protected:
    void SetUp() override { e2e_testing::WriteSave(data, R"({"glod":1000,"type":1,"privacyType":1})"); }
    void WriteSettings(const std::string& text) { std::ofstream(data.Path() / "settings.json") << text; }
    /// The distance two seconds of frames into a run, and the game time they took.
    std::pair<double, double> TwoSecondsOfRun() {
        e2e_testing::GameSession game(data, "http://127.0.0.1:9/");
        game.ToMainScreen();
        game.Do("click MainView/n4\nstep");
        const double start = game.State("frame")["time"].get<double>();
        game.Do("wait 2");
        const double dis = game.State("run")["dis"].get<double>();
        const double time = game.State("frame")["time"].get<double>() - start;
        EXPECT_EQ(game.Quit(), 0);
        return {dis, time};
    }
    TempDir data;
};

TEST_F(AccessE2eTest, TheSlowerGameFromTheSettingsFileRunsTheRoadAndTheClockAtItsSpeed) {
    const auto normal = TwoSecondsOfRun();
    WriteSettings(R"({"runSpeed": 70})");
    const auto slower = TwoSecondsOfRun();
    ASSERT_GT(normal.first, 0);
    EXPECT_NEAR(slower.first / normal.first, 0.7, 0.03);
    EXPECT_NEAR(slower.second / normal.second, 0.7, 0.03) << "two seconds of frames are 1.4 s of the run";
}

TEST_F(AccessE2eTest, AKeyReboundInThePopUpJumpsInTheRunAndIsKeptForTheNextStart) {
    {
        e2e_testing::GameSession game(data, "http://127.0.0.1:9/");
        game.ToMainScreen();
        game.Do("click MainView/n30\nwait 0.6\nclick SettingsWindow/t2\nclick SettingsWindow/kb_jump\nstep\nkey space 0.05\nstep");
        EXPECT_EQ(game.Quit(), 0);
    }
    std::ifstream in(data.Path() / "settings.json");
    const json kept = json::parse(in);
    EXPECT_EQ(kept["keys"]["jump"], json::array({"space"}));

    e2e_testing::GameSession game(data, "http://127.0.0.1:9/");
    game.ToMainScreen();
    game.Do("click MainView/n4\nwait 1");
    game.Do("key up 0.05");
    EXPECT_FALSE(game.State("runner")["isJump"].get<bool>()) << "up jumps no more";
    game.Do("key space 0.05");
    EXPECT_TRUE(game.State("runner")["isJump"].get<bool>());
    EXPECT_EQ(game.Quit(), 0);
}

}  // namespace
