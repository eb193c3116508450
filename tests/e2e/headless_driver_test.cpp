// The game executable driven through its headless script interface, as a test harness would.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing_support::ChildProcess;
using testing_support::TempDir;

// Each test starts the real executable on a data folder of its own, gives it commands through
// standard input or a script file, and checks the JSON lines and the exit status. Parse is for
// output collected up to the program's end, NextAnswer for taking one answer while the program
// still runs. With "--script -" the game reads until its input ends, so CloseInput has to come
// before ReadAll and Wait.
class HeadlessDriverTest : public testing::Test {
protected:
    TempDir data;

    std::vector<std::string> Args(std::vector<std::string> extra) {
        std::vector<std::string> args{PARKOUR_EXE, "--headless", "--seed", "1", "--data-dir", data.Path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // The protocol's answers; the game's own log lines (the start-up writes some) are left out.
    static std::vector<json> Parse(const std::vector<std::string>& lines) {
        std::vector<json> parsed;
        for (const auto& line : lines) {
            auto value = json::parse(line);
            if (value["kind"] != "log") parsed.push_back(std::move(value));
        }
        return parsed;
    }
    // Skips log lines until an answer comes; nullopt means the output ended without one.
    static std::optional<json> NextAnswer(ChildProcess& game) {
        while (auto line = game.ReadLine()) {
            auto value = json::parse(*line);
            if (value["kind"] != "log") return value;
        }
        return std::nullopt;
    }
};

TEST_F(HeadlessDriverTest, TenFramesFromStandardInput) {
    ChildProcess game(Args({"--script", "-"}));
    game.Write("step 10\ndump frame\n");
    game.CloseInput();
    auto lines = Parse(game.ReadAll());
    EXPECT_EQ(game.Wait(), 0);
    // Only dump answers; step prints nothing, so two commands give one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "state");
    EXPECT_EQ(lines[0]["key"], "frame");
    EXPECT_EQ(lines[0]["value"]["frame"], 10);
    // No frame time is passed, so this also checks the default of 1/60 s: ten frames make about
    // 0.1667 s.
    EXPECT_NEAR(lines[0]["value"]["time"].get<double>(), 10.0 / 60.0, 1e-9);
}

TEST_F(HeadlessDriverTest, CommandsFromStandardInputAnswerBeforeTheNextLineIsSent) {
    ChildProcess game(Args({"--script", "-", "--frame-time", "0.05"}));
    game.Write("step 4\ndump frame\n");
    // Read before the input is closed: an answer kept in an output buffer until exit would not
    // arrive here. Four frames of 0.05 s give the 0.2 s.
    auto first = NextAnswer(game);
    ASSERT_TRUE(first) << "the answer must come while standard input is still open";
    EXPECT_NEAR((*first)["value"]["time"].get<double>(), 0.2, 1e-9);
    game.Write("echo still here\n");
    auto second = NextAnswer(game);
    ASSERT_TRUE(second);
    // The whole object is compared, so an echo answer may carry no further field, and the space
    // inside the text must survive.
    EXPECT_EQ(*second, (json{{"kind", "echo"}, {"text", "still here"}}));
    game.CloseInput();
    EXPECT_TRUE(Parse(game.ReadAll()).empty());
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(HeadlessDriverTest, ScriptFileRunsToItsEnd) {
    ChildProcess game(Args({"--script", std::string(PARKOUR_E2E_SCRIPTS) + "/frames.script"}));
    auto lines = Parse(game.ReadAll());
    EXPECT_EQ(game.Wait(), 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["value"]["frame"], 70);
    EXPECT_EQ(lines[2]["text"], "end of frames");
}

TEST_F(HeadlessDriverTest, AMalformedLinePrintsAnErrorAndExitsWithTwo) {
    ChildProcess game(Args({"--script", "-"}));
    game.Write("step 2\necho fine\nstep two\necho never\n");
    game.CloseInput();
    auto lines = Parse(game.ReadAll());
    EXPECT_EQ(game.Wait(), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["kind"], "error");
    EXPECT_THAT(lines[1]["text"].get<std::string>(), HasSubstr("line 3"));
}

TEST_F(HeadlessDriverTest, AMissingScriptFileIsAnError) {
    ChildProcess game(Args({"--script", (data.Path() / "none.script").string()}));
    auto lines = Parse(game.ReadAll());
    EXPECT_EQ(game.Wait(), 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "error");
}

TEST_F(HeadlessDriverTest, HelpListsEveryFlagWithItsDefault) {
    // Args is not used, as help must work without a data folder, and the lines are joined unparsed
    // because they are plain text, not JSON.
    ChildProcess game({PARKOUR_EXE, "--help"});
    std::string text;
    for (const auto& line : game.ReadAll()) text += line + "\n";
    EXPECT_EQ(game.Wait(), 0);
    for (const char* flag : {"--headless", "--script", "--data-dir", "--resources", "--seed", "--today", "--frame-time"}) {
        EXPECT_THAT(text, HasSubstr(flag));
    }
    // 1/60 is 0.01666..., so this prefix matches however many further digits are printed, but not
    // a value rounded to 0.0167.
    EXPECT_THAT(text, HasSubstr("0.0166"));
}

TEST_F(HeadlessDriverTest, BadFlagValuesAreRefused) {
    // 20261332 has eight digits like a valid date, but month 13 and day 32 do not exist. A frame
    // time of 0 would never move the clock on.
    for (std::vector<std::string> flags : {std::vector<std::string>{"--today", "20261332"},
                                           std::vector<std::string>{"--frame-time", "0"},
                                           std::vector<std::string>{"--resources", "/no/such/folder"}}) {
        SCOPED_TRACE(flags[0]);
        ChildProcess game(Args(flags));
        game.CloseInput();
        game.ReadAll();
        // Any non-zero status will do here; the exact one is left open.
        EXPECT_NE(game.Wait(), 0);
    }
}

}  // namespace
