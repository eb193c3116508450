// Replays through the real executable: a recorded run, played again, comes to the same end; a
// file that was changed, cut or made with other tables is refused with one line and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "child_process.h"
#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::TempDir;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The bot plays short runs (it stops steering 3 s into each life and takes one revival by ad,
/// whose pause and resume follow) until its run `run` has ended; returns that run's
/// replay as the game kept it, read while the game waits for its next command. `commands` run
/// first, beside the bot.
std::string RecordRun(const TempDir& data, int seed, int run, const std::string& commands = {}) {
    ChildProcess game({PARKOUR_EXE, "--headless", "--autoplay", "--seed", std::to_string(seed), "--today",
                       "20260305", "--ad-delay", "0.5", "--data-dir", data.Path().string(), "--script", "-"});
    game.Write("autoplay revivals 1\nautoplay careless 3\n" + commands);
    const std::string ended = "autoplay: run " + std::to_string(run) + " ended";
    bool done = false;
    for (int second = 0; !done && second < 600; ++second) {
        game.Write("wait 1\necho waited\n");
        for (;;) {
            const auto line = game.ReadLine();
            if (!line) {
                ADD_FAILURE() << "the game stopped talking";
                return {};
            }
            if (line->find("\"kind\":\"echo\"") != std::string::npos) break;
            if (line->find(ended) != std::string::npos) done = true;
        }
    }
    EXPECT_TRUE(done) << "run " << run << " never ended";
    const std::string text = ReadText(data.Path() / "replays" / "last.replay");
    game.CloseInput();
    game.ReadAll();
    EXPECT_EQ(game.Wait(), 0);
    return text;
}

struct Played {
    std::vector<std::string> lines;
    int status;
};

Played Replay(const std::filesystem::path& file, std::vector<std::string> more = {}) {
    std::vector<std::string> argv{PARKOUR_EXE, "--replay", file.string(), "--headless"};
    argv.insert(argv.end(), more.begin(), more.end());
    ChildProcess game(argv);
    game.CloseInput();
    auto lines = game.ReadAll();
    return {lines, game.Wait()};
}

/// The result line a replay of `recorded` (a replay's fields) prints when it plays exactly.
json ResultLineOf(const json& recorded) {
    const json& result = recorded["result"];
    return {{"kind", "replay"},
            {"distance", result["distance"]},
            {"coins", result["coins"]},
            {"revivals", result["revivals"]},
            {"ticks", result["ticks"]}};
}

struct RecordedRun {
    int seed;
    int run;  ///< of the session: later runs start after others have used the pools and the clock
};

void PrintTo(const RecordedRun& run, std::ostream* out) { *out << "seed " << run.seed << ", run " << run.run; }

class ReplayOfAnAutoplayRun : public testing::TestWithParam<RecordedRun> {};

TEST_P(ReplayOfAnAutoplayRun, ComesToTheRecordedDistanceCoinsAndRevivals) {
    TempDir data;
    const std::string text = RecordRun(data, GetParam().seed, GetParam().run);
    ASSERT_FALSE(text.empty());
    const json recorded = json::parse(text)["replay"];
    EXPECT_EQ(recorded["result"]["revivals"], 1);
    std::set<std::string> kinds;
    for (const auto& input : recorded["inputs"]) kinds.insert(input[1].get<std::string>());
    // The revival pauses the run until the pop-up's continue resumes it.
    for (const char* kind : {"revive", "pause", "resume"}) EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_TRUE(kinds.count("left") || kinds.count("right"));

    const auto file = data.Write("run.replay", text);
    const auto played = Replay(file);
    EXPECT_EQ(played.status, 0);
    ASSERT_EQ(played.lines.size(), 1u);
    EXPECT_EQ(json::parse(played.lines[0]), ResultLineOf(recorded));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "replays" / "best.replay"));
}

// The sanitizer build, some thirty times slower, plays the first few: it looks for memory faults,
// which they meet as well as all twenty do; the release build checks every seed's replay.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 6;
#else
constexpr int kSeeds = 20;
#endif

std::vector<RecordedRun> Runs() {
    std::vector<RecordedRun> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) runs.push_back({seed, 1});
    // Later runs: they start on the pooled coins and hazards and at the point of the physics'
    // step cycle that the runs before them left.
    runs.push_back({2, 3});
    runs.push_back({3, 2});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayOfAnAutoplayRun, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<RecordedRun>& info) {
                             return "seed" + std::to_string(info.param.seed) + "run" + std::to_string(info.param.run);
                         });

/// The clock factors a replay's Clock inputs set, in order.
std::vector<float> ClockChanges(const json& recorded) {
    std::vector<float> changes;
    for (const auto& input : recorded["inputs"]) {
        if (input[1] == "clock") changes.push_back(input[2].get<float>());
    }
    return changes;
}

// A slower game's run replays at its own clock: the factor it started at, and each change of it
// on the tick it took effect.
TEST(ReplayOfASlowedRunTest, PlaysAtTheRecordedClockFromItsStartAndThroughEachChange) {
    struct Case {
        const char* what;
        std::string text;
        float startClock;
        std::vector<float> changes;
    };
    std::vector<Case> cases;
    {
        TempDir data;
        data.Write("settings.json", R"({"runSpeed":70})");
        cases.push_back({"the bot's run, slowed from its start", RecordRun(data, 3, 1), 0.7f, {}});
    }
    {
        // Steered by hand: two steps of the speed in one visit of the pause page's settings
        // (100 to 85 to 70), a revival, and on its pause page two more (to 100, then 85), so
        // that the last life, which the result comes from, runs at a changed clock.
        TempDir data;
        e2e_testing::WriteSave(data, R"({"privacyType":1})");
        e2e_testing::GameSession game(data, "http://127.0.0.1:9/");
        game.ToMainScreen();
        const std::string nextSpeed = "click ParkourFailView/n40\nwait 1\nclick SettingsWindow/t1\nclick SettingsWindow/a6\n";
        const std::string carryOn = "click SettingsWindow/n0\nwait 1\nclick ParkourFailView/n29\nwait 1\n";
        game.Do("click MainView/n4\nwait 1.5\nkey escape 0.1\nwait 0.5\n" + nextSpeed + "step\nclick SettingsWindow/a6\n" +
                carryOn + "key left 0.1");
        for (int second = 0; second < 90 && game.State("run")["isStart"].get<bool>(); ++second) game.Do("wait 1");
        game.Do("click ParkourFailView/n25\nhost onCompleteSeeAd\nstep 2\n" + nextSpeed + "step\nclick SettingsWindow/a6\n" +
                carryOn + "key right 0.1");
        for (int second = 0; second < 90 && game.State("run")["isStart"].get<bool>(); ++second) game.Do("wait 1");
        EXPECT_EQ(game.Quit(), 0);
        cases.push_back({"a run slowed and sped up in its pauses", ReadText(data.Path() / "replays" / "last.replay"),
                         1.0f, {0.85f, 0.7f, 1.0f, 0.85f}});
    }
    for (const auto& c : cases) {
        ASSERT_FALSE(c.text.empty()) << c.what;
        const json recorded = json::parse(c.text)["replay"];
        EXPECT_FLOAT_EQ(recorded["options"]["startClock"].get<float>(), c.startClock) << c.what;
        EXPECT_EQ(ClockChanges(recorded), c.changes) << c.what;
        EXPECT_EQ(recorded["result"]["revivals"], 1) << c.what;
        EXPECT_GT(recorded["result"]["coins"], 0) << c.what;

        TempDir elsewhere;
        const auto played = Replay(elsewhere.Write("run.replay", c.text));
        EXPECT_EQ(played.status, 0) << c.what;
        ASSERT_EQ(played.lines.size(), 1u) << c.what;
        EXPECT_EQ(json::parse(played.lines[0]), ResultLineOf(recorded)) << c.what;
    }
}

TEST(ReplayDumpTest, TheRecordingOfTheRunInPlayIsItsSeedTicksAndInputs) {
    TempDir data;
    ChildProcess game({PARKOUR_EXE, "--headless", "--autoplay", "--seed", "4", "--data-dir", data.Path().string(),
                       "--script", "-"});
    game.Write("wait 15\ndump replay\ndump run\n");
    game.CloseInput();
    std::vector<json> states;
    for (const auto& line : game.ReadAll()) {
        const json parsed = json::parse(line);
        if (parsed["kind"] == "state") states.push_back(parsed["value"]);
    }
    ASSERT_EQ(game.Wait(), 0);
    ASSERT_EQ(states.size(), 2u);
    const json& replay = states[0];
    EXPECT_NE(replay["seed"].get<std::uint64_t>(), 0u);
    EXPECT_FALSE(replay["playing"].get<bool>());
    const int ticks = replay["ticks"].get<int>();
    EXPECT_GT(ticks, 0);
    ASSERT_FALSE(replay["inputs"].empty()) << "the bot steered";
    int last = 0;
    for (const auto& input : replay["inputs"]) {
        EXPECT_GE(input[0].get<int>(), last);
        EXPECT_LE(input[0].get<int>(), ticks);
        last = input[0].get<int>();
    }
    EXPECT_TRUE(states[1]["isStart"].get<bool>()) << "still in its first run";
}

TEST(ReplayRefusalTest, ChangedCutAndForeignReplaysAreRefusedWithOneLine) {
    TempDir data;
    const std::string text = RecordRun(data, 3, 1);
    ASSERT_FALSE(text.empty());

    std::string tampered = text;
    const auto at = tampered.find("\"coins\":");
    ASSERT_NE(at, std::string::npos);
    tampered.replace(at + 8, 1, std::string(1, tampered[at + 8] == '9' ? '8' : '9'));

    // Other tables: the layouts without their last row.
    TempDir overlay;
    json layouts = json::parse(ReadText(std::filesystem::path(PARKOUR_ASSETS_DIR) / "Game/JsonConfig/GameMapConfig.json"));
    layouts["enity"].erase(layouts["enity"].size() - 1);
    overlay.Write("Game/JsonConfig/GameMapConfig.json", layouts.dump());

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> flags;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"tampered", tampered, {}, "check does not match"},
        {"truncated", text.substr(0, text.size() / 2), {}, "damaged"},
        {"empty", "", {}, "damaged"},
        {"other tables", text, {"--resources", overlay.Path().string()}, "other content tables"},
    };
    for (const auto& c : cases) {
        const auto file = data.Write("case.replay", c.text);
        const auto played = Replay(file, c.flags);
        EXPECT_EQ(played.status, 2) << c.what;
        ASSERT_EQ(played.lines.size(), 1u) << c.what;
        const json line = json::parse(played.lines[0]);
        EXPECT_EQ(line["kind"], "error") << c.what;
        EXPECT_NE(line["text"].get<std::string>().find(c.reason), std::string::npos) << c.what << ": " << line;
    }
    const auto missing = Replay(data.Path() / "no.replay");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.lines.size(), 1u);
}

}  // namespace
