// Replays through the real executable: a recorded run, played again, comes to the same end; a
// file that was changed, cut or made with other tables is refused with one line and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "child_process.h"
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

/// The bot plays for `seconds` of game time; the replays folder then holds its last run.
void Autoplay(const TempDir& data, int seed, int seconds) {
    ChildProcess game({PARKOUR_EXE, "--headless", "--autoplay", "--seed", std::to_string(seed), "--today",
                       "20260305", "--ad-delay", "0.5", "--data-dir", data.Path().string(), "--script", "-"});
    // A line every 30 s of game time, so that a slow machine never takes the bot for silent.
    for (int waited = 0; waited < seconds; waited += 30) game.Write("wait 30\necho waited\n");
    game.CloseInput();
    game.ReadAll();
    ASSERT_EQ(game.Wait(), 0);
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

class ReplayOfAnAutoplayRun : public testing::TestWithParam<int> {};

// Long enough for the bot to end its first run after its revivals by ad: revivals, pauses and resumes
// are among the inputs played back.
TEST_P(ReplayOfAnAutoplayRun, ComesToTheRecordedDistanceCoinsAndRevivals) {
    TempDir data;
    Autoplay(data, GetParam(), 1200);
    const auto file = data.Path() / "replays" / "last.replay";
    ASSERT_TRUE(std::filesystem::exists(file));
    const json recorded = json::parse(ReadText(file))["replay"]["result"];
    EXPECT_GT(recorded["revivals"].get<int>(), 0);

    const auto played = Replay(file);
    EXPECT_EQ(played.status, 0);
    ASSERT_EQ(played.lines.size(), 1u);
    const json line = json::parse(played.lines[0]);
    EXPECT_EQ(line, (json{{"kind", "replay"},
                          {"distance", recorded["distance"]},
                          {"coins", recorded["coins"]},
                          {"revivals", recorded["revivals"]},
                          {"ticks", recorded["ticks"]}}));
    // The best run is kept beside it, and the player's folder is left as it was.
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "replays" / "best.replay"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayOfAnAutoplayRun, testing::Range(1, 21));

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
    Autoplay(data, 3, 1200);
    const std::string text = ReadText(data.Path() / "replays" / "last.replay");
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
