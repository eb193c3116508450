// A game controller through the real executable: off the run the d-pad moves the highlight and
// the south button clicks it; in a run the same buttons steer and jump.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing_support::ChildProcess;
using testing_support::TempDir;

/// The game with a controller; its error lines stay among the output instead of failing the test.
class Game : public e2e_testing::GameSession {
  public:
    // A closed loopback port: the configuration request fails at once and no outside host is tried.
    explicit Game(const TempDir& data) : GameSession(data, "http://127.0.0.1:9/", e2e_testing::ErrorLines::Keep) {}

    // The path of the highlighted object, such as "MainView/n9", or null while nothing is
    // highlighted.
    json Highlight() { return State("highlight"); }
};

class PadE2eTest : public testing::Test {
  protected:
    TempDir data;
    // The save has to be in the data folder before a game starts on it. Each test gets a fixture,
    // and so a folder, of its own.
    void SetUp() override {
        e2e_testing::WriteSave(data, R"({"glod":1000,"type":1,"privacyType":1})");
    }
};

TEST_F(PadE2eTest, OffTheRunTheDpadMovesTheHighlightAndSouthClicksItInARunTheySteerAndJump) {
    Game game(data);
    game.ToMainScreen();
    ASSERT_TRUE(game.Shown("MainView"));
    EXPECT_EQ(game.Highlight(), nullptr) << "no highlight before the pad is used";

    game.Do("pad down");
    // The first press only has to bring up a highlight; which button it lands on is left open.
    const json first = game.Highlight();
    ASSERT_TRUE(first.is_string());
    game.Do("pad down");
    EXPECT_EQ(game.Highlight(), "MainView/n9") << "the shop button, next in reading order";
    // Up and then down must return to the same button, so the two directions undo each other here.
    game.Do("pad up\npad down");
    EXPECT_EQ(game.Highlight(), "MainView/n9");

    game.Do("pad south\nstep");
    ASSERT_TRUE(game.Shown("SuitView")) << "south opened what the highlighted button opens";
    EXPECT_EQ(game.Highlight(), nullptr) << "the shop's buttons are new: the highlight went with the main screen";
    game.Do("pad right");
    EXPECT_THAT(game.Highlight().get<std::string>(), HasSubstr("SuitView/"));
    game.Do("touch 10 10");
    EXPECT_EQ(game.Highlight(), nullptr) << "the pointer hides it";

    game.Do("pad start\nstep 2");
    ASSERT_TRUE(game.Shown("MainView")) << "start is back off the run";
    // The highlight was lost with the page change, so the first press only brings it back, on the
    // first button, and the second one wraps.
    game.Do("pad up\npad up");
    // An assertion, because the south press below starts the run only if n4 is highlighted.
    ASSERT_EQ(game.Highlight(), "MainView/n4") << "up from the first button wraps to the last: start";
    game.Do("pad south\nstep 3");
    ASSERT_TRUE(game.State("run")["isStart"].get<bool>());
    EXPECT_EQ(game.Highlight(), nullptr);

    // Lane 0 is where the run starts, and one step to the left makes it -1.
    EXPECT_EQ(game.State("runner")["currentRoad"], 0);
    game.Do("pad left\nwait 0.5");
    const json runner = game.State("runner");
    EXPECT_EQ(runner["currentRoad"], -1) << "the d-pad still changes lanes";
    EXPECT_FALSE(runner["isJump"].get<bool>()) << "and moves no highlight";
    EXPECT_EQ(game.Highlight(), nullptr);
    // No wait follows the press, so the state is read while the runner is still in the jump.
    game.Do("pad south");
    EXPECT_TRUE(game.State("runner")["isJump"].get<bool>()) << "south jumps";

    game.Do("pad start\nstep 2");
    ASSERT_TRUE(game.Shown("ParkourFailView")) << "start pauses the run";
    game.Do("pad down");
    EXPECT_THAT(game.Highlight().get<std::string>(), HasSubstr("ParkourFailView/")) << "the pause page is navigable";
    EXPECT_EQ(game.Quit(), 0);
}

TEST_F(PadE2eTest, AnUnknownButtonOrANegativeTimeIsAScriptError) {
    for (const char* line : {"pad jump", "pad south -1"}) {
        // The process is driven directly here, since the test needs its raw output lines and the
        // exit status 2.
        ChildProcess game({PARKOUR_EXE, "--headless", "--data-dir", data.Path().string(), "--server",
                           "http://127.0.0.1:9/", "--script", "-"});
        game.Write(std::string(line) + "\n");
        game.CloseInput();
        const auto out = game.ReadAll();
        // back() needs at least one line, so an empty output has to stop the test here.
        ASSERT_FALSE(out.empty()) << line;
        // The error must be the last line: nothing may be printed after the script has failed.
        const json last = json::parse(out.back());
        EXPECT_EQ(last["kind"], "error") << line;
        EXPECT_THAT(last["text"].get<std::string>(), HasSubstr("pad: ")) << line;
        EXPECT_EQ(game.Wait(), 2) << line;
    }
}

}  // namespace
