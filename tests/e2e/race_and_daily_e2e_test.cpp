// The daily run and the race through the real executable: every data folder draws the same road
// on one day and another road on another day; a daily run keeps the day's best and its result
// shows it; the race takes the best run's road with that run's ghost beside the runner, unless
// the player turned the ghost off.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::TempDir;

/// What the daily button lays out for a game started with `seed` on `date` in a data folder of
/// its own: every segment's objects.
json DailyRoad(int seed, const char* date) {
    TempDir data;
    e2e_testing::WriteSave(data, R"({"privacyType":1})");
    ChildProcess game({PARKOUR_EXE, "--headless", "--seed", std::to_string(seed), "--today", date, "--data-dir",
                       data.Path().string(), "--script", "-"});
    game.Write("step\nwait 1.1\nhost onLoginSucess\nstep 2\nclick MainView/n40\nstep\ndump replay\ndump road\n");
    game.CloseInput();
    std::vector<json> states;
    for (const auto& line : game.ReadAll()) {
        const json parsed = json::parse(line);
        if (parsed["kind"] == "state") states.push_back(parsed["value"]);
    }
    EXPECT_EQ(game.Wait(), 0);
    if (states.size() != 2) return nullptr;
    EXPECT_EQ(states[0]["kind"], "daily");
    json objects = json::array();
    for (const auto& segment : states[1]["segments"]) objects.push_back(segment["objects"]);
    return objects;
}

TEST(DailyRunE2eTest, EveryFolderDrawsTheSameRoadOnADayAndAnotherRoadOnAnotherDay) {
    const json today = DailyRoad(1, "20260305");
    ASSERT_FALSE(today.is_null());
    EXPECT_EQ(DailyRoad(7, "20260305"), today);
    EXPECT_NE(DailyRoad(1, "20260306"), today);
}

class RaceAndDailyE2eTest : public testing::Test {
protected:
    TempDir data;

    void SetUp() override { e2e_testing::WriteSave(data, R"({"privacyType":1})"); }

    /// A game on the main screen (no server: its list is simply missing).
    std::unique_ptr<e2e_testing::GameSession> Game() {
        auto game = std::make_unique<e2e_testing::GameSession>(data, "http://127.0.0.1:9/");
        game->ToMainScreen();
        return game;
    }
    /// Plays a run with no input from `button` to its failure, and collects it.
    static int RunAndCollect(e2e_testing::GameSession& game, const char* button) {
        game.Do(std::string("click MainView/") + button + "\nstep");
        for (int second = 0; second < 90 && game.State("run")["isStart"].get<bool>(); ++second) game.Do("wait 1");
        const int distance = static_cast<int>(game.State("run")["dis"].get<double>());
        game.Do("click ParkourFailView/n31\nstep\nclick ParkourFailView/n32\nstep 20");
        return distance;
    }
};

/// A replay file of `body` with its check (FNV-1a 64 over the body's text), as the game writes it.
std::string SignedReplay(const json& body) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : body.dump()) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return json{{"replay", body}, {"check", hex}}.dump() + "\n";
}

TEST_F(RaceAndDailyE2eTest, ADailyRunKeepsTheDaysBestAndItsResultShowsIt) {
    auto game = Game();
    game->Do("click MainView/n40\nstep");
    for (int second = 0; second < 90 && game->State("run")["isStart"].get<bool>(); ++second) game->Do("wait 1");
    const int distance = static_cast<int>(game->State("run")["dis"].get<double>());
    EXPECT_EQ(game->Text("ParkourFailView/n7"), "今日最佳：" + std::to_string(distance) + "米");
    const auto kept = data.Path() / "replays" / "daily" / "20260305.replay";
    ASSERT_TRUE(std::filesystem::exists(kept));
    std::ifstream file(kept);
    EXPECT_EQ(json::parse(file)["replay"]["result"]["distance"], distance);

    // The next daily run has the day's best beside it.
    game->Do("click ParkourFailView/n31\nstep\nclick ParkourFailView/n32\nstep 20\nclick MainView/n40\nstep 2");
    EXPECT_EQ(game->State("replay")["kind"], "daily");
    EXPECT_TRUE(game->State("ghost")["shown"].get<bool>());
}

TEST_F(RaceAndDailyE2eTest, TheRaceTakesTheBestRunsRoadWithItsGhostUnlessTurnedOff) {
    auto game = Game();
    EXPECT_EQ(game->Ui("visible MainView/n41"), false) << "nothing to race yet";
    RunAndCollect(*game, "n4");
    const auto bestSeed = game->State("replay")["seed"];
    EXPECT_EQ(game->Ui("visible MainView/n41"), true);

    game->Do("click MainView/n41\nstep 2");
    const json replay = game->State("replay");
    EXPECT_EQ(replay["kind"], "race");
    EXPECT_EQ(replay["seed"], bestSeed);
    json ghost = game->State("ghost");
    EXPECT_TRUE(ghost["shown"].get<bool>());
    EXPECT_NEAR(ghost["alpha"].get<double>(), 0.45, 1e-6);
    // The best run had no input either: a while on, its ghost runs where the runner runs.
    game->Do("wait 3");
    ghost = game->State("ghost");
    const json runner = game->State("runner");
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(ghost["position"][axis].get<double>(), runner["position"][axis].get<double>(), 0.05) << axis;
    }
    EXPECT_EQ(ghost["runner"], "M1S0") << "the runner of the best run";
    game->Quit();

    // With another runner chosen since, the ghost still wears the best run's.
    e2e_testing::WriteSave(data, R"({"privacyType":1,"actorId":2,"skinId":20021,"getActor":"1,2","getSkin":"20010,20021"})");
    auto other = Game();
    other->Do("click MainView/n41\nstep 2");
    EXPECT_TRUE(other->State("ghost")["shown"].get<bool>());
    EXPECT_EQ(other->State("ghost")["runner"], "M1S0");
    EXPECT_EQ(other->State("runner")["model"], "M2S1");

    // Turned off on the settings' access tab in the middle of the race: gone at once, the race
    // goes on on its road, and the next race has no ghost either.
    other->Do("key escape 0.1\nwait 0.5\nclick ParkourFailView/n40\nwait 1\nclick SettingsWindow/t1\nstep");
    EXPECT_EQ(other->Text("SettingsWindow/a11"), "挑战幽灵");
    EXPECT_EQ(other->Text("SettingsWindow/a12/title"), "开");
    other->Do("click SettingsWindow/a12\nstep\nclick SettingsWindow/n0\nwait 1\nclick ParkourFailView/n29\nstep 2");
    EXPECT_EQ(other->Text("SettingsWindow/a12/title"), "关");
    EXPECT_TRUE(other->State("run")["isStart"].get<bool>());
    EXPECT_FALSE(other->State("ghost")["shown"].get<bool>());
    EXPECT_EQ(other->State("replay")["seed"], bestSeed);
    other->Quit();
    std::ifstream settings(data.Path() / "settings.json");
    EXPECT_EQ(json::parse(settings)["ghost"], false);

    auto again = Game();
    again->Do("click MainView/n41\nstep 2");
    EXPECT_EQ(again->State("replay")["seed"], bestSeed);
    EXPECT_FALSE(again->State("ghost")["shown"].get<bool>());
}

// A best run kept by an earlier game names no runner, and one may name a runner this game lacks:
// either way the ghost wears the player's runner.
TEST_F(RaceAndDailyE2eTest, AGhostOfARunWithoutAKnownRunnerWearsThePlayersRunner) {
    {
        auto game = Game();
        RunAndCollect(*game, "n4");
        game->Quit();
    }
    const auto best = data.Path() / "replays" / "best.replay";
    json body;
    {
        std::ifstream file(best);
        body = json::parse(file)["replay"];
    }
    ASSERT_EQ(body["runner"], (json{{"role", 1}, {"skin", 0}}));
    e2e_testing::WriteSave(data, R"({"privacyType":1,"actorId":2,"skinId":20021,"getActor":"1,2","getSkin":"20010,20021"})");
    for (const json& runner : {json(nullptr), json{{"role", 99}, {"skin", 0}}}) {
        SCOPED_TRACE(runner.dump());
        json changed = body;
        if (runner.is_null()) {
            changed.erase("runner");
        } else {
            changed["runner"] = runner;
        }
        std::ofstream(best, std::ios::trunc) << SignedReplay(changed);
        auto game = Game();
        if (!runner.is_null()) game->ExpectLogError({"M99S0"});
        game->Do("click MainView/n41\nstep 2");
        EXPECT_EQ(game->State("replay")["seed"], body["seed"]) << "the race takes the file";
        EXPECT_TRUE(game->State("ghost")["shown"].get<bool>());
        EXPECT_EQ(game->State("ghost")["runner"], "M2S1");
        game->Quit();
    }
}

}  // namespace
