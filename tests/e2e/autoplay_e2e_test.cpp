// The autoplay bot through the real executable: it outlives a runner left alone by far; on a
// road walled with cars it revives by ad to the limit, collects, and starts the next run, and
// the save agrees.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "child_process.h"
#include "log_lines.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::TempDir;

constexpr int kRevivalLimit = 10;

std::vector<json> Play(const TempDir& data, const std::string& script, const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv{PARKOUR_EXE, "--headless", "--autoplay", "--seed", "2", "--today", "20260305",
                                  "--ad-delay", "0.5", "--data-dir", data.Path().string(), "--script", "-"};
    argv.insert(argv.end(), more.begin(), more.end());
    ChildProcess game(argv);
    game.Write(script);
    game.CloseInput();
    std::vector<json> lines;
    for (const auto& line : game.ReadAll()) lines.push_back(json::parse(line));
    EXPECT_EQ(game.Wait(), 0);
    for (const auto& text : e2e_testing::UnexpectedLogErrors(lines)) ADD_FAILURE() << "unexpected error line: " << text;
    return lines;
}

std::optional<json> State(const std::vector<json>& lines, const std::string& key) {
    for (const auto& line : lines) {
        if (line["kind"] == "state" && line["key"] == key) return line["value"];
    }
    return std::nullopt;
}

/// Frame of the first log line containing `text`; -1 when there is none.
long long FirstFrame(const std::vector<json>& lines, const std::string& text) {
    for (const auto& line : lines) {
        if (line["kind"] == "log" && line["text"].get<std::string>().find(text) != std::string::npos) {
            return line["frame"].get<long long>();
        }
    }
    return -1;
}

TEST(AutoplayE2eTest, PlaysRunsToTheEndRevivingByAdAndCollectingThenStartsTheNext) {
    // Every layout of every table: coins, then a car in each lane, which no runner gets past.
    TempDir data, walls;
    const std::string wall = "0,0,0,0,0,3,0,0,0,0;4,0,4,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;";
    walls.Write("Game/JsonConfig/GameMapConfig.json", R"({"enity": [{"id": 1, "type": 1, "map": ")" + wall +
                                                          R"("}, {"id": 2, "type": 2, "map": ")" + wall +
                                                          R"("}, {"id": 3, "type": 3, "map": ")" + wall + R"("}]})");
    const auto lines = Play(data, "wait 400\ndump autoplay\ndump save\n", {"--resources", walls.Path().string()});
    for (const auto& line : lines) ASSERT_NE(line["kind"], "error") << line.dump();

    const auto bot = State(lines, "autoplay");
    const auto save = State(lines, "save");
    ASSERT_TRUE(bot && save);
    EXPECT_GE((*bot)["runs"].get<int>(), 1);
    EXPECT_GE(FirstFrame(lines, "autoplay: run 2 started"), 0) << "a next run after the first was collected";
    EXPECT_GE((*bot)["revives"].get<int>(), kRevivalLimit * (*bot)["runs"].get<int>());

    int adsRequested = 0;
    for (const auto& line : lines) adsRequested += line["kind"] == "host" && line["method"] == "PlayAdVideo";
    EXPECT_EQ(adsRequested, (*bot)["revives"].get<int>()) << "one ad request per revival, never a second";

    EXPECT_EQ((*save)["maxDistance"], (*bot)["bestDistance"]);
    EXPECT_GT((*save)["glod"].get<int>(), 0) << "coins picked up and collected";

    EXPECT_GE((*bot)["lives"].get<int>(), (*bot)["runs"].get<int>() * (kRevivalLimit + 1))
        << "a life ends at every failure: the first and one after each revival";
}

TEST(AutoplayE2eTest, OnTheShippedRoadsItsFirstLifeOutlastsARunnerLeftAloneTenTimes) {
    // A runner given no input meets its first hazard 5 to 21 s into a run (seeds 1 to 10).
    TempDir data;
    // A long life logs nothing: an echo every 5 s of game time keeps the output within the read
    // timeout of a slow (sanitizer) build on a loaded machine.
    std::string script;
    for (int i = 0; i < 15; ++i) script += "wait 5\necho alive\n";
    const auto lines = Play(data, script + "dump autoplay\n");
    const auto bot = State(lines, "autoplay");
    ASSERT_TRUE(bot);
    EXPECT_EQ((*bot)["lives"], 0) << "still on its first life, some 70 s in";
    EXPECT_GT((*bot)["distancePlayed"].get<int>(), 60);
}

}  // namespace
