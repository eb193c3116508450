/*
 * Feeds short scripts to the script driver and checks what it prints: one JSON object per line,
 * told apart by its kind. Parsing is tested alone first; the other tests run whole scripts against
 * a real engine, through a fixture that collects the output and checks the exit status. Status 0
 * means the script ran to its end, and 2 that a line was wrong. Output gathers in one stream for
 * the length of a test, so a test that runs several scripts clears it in between.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "driver/script_driver.h"
#include "engine_fixture.h"

namespace {

using driver::ParseCommandLine;
using driver::ScriptDriver;
using nlohmann::json;
using testing_support::EngineTest;

TEST(ParseCommandLineTest, SplitsWordsAndCutsComments) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;  // name then arguments; empty: no command
    };
    // A # opens a comment at the start of a word only: "step 3 # three frames" loses its tail,
    // while a#b and the #2 inside a path stay whole.
    const Case cases[] = {
        {"step 10", {"step", "10"}},
        {"   wait   0.5  ", {"wait", "0.5"}},
        {"# a comment", {}},
        {"", {}},
        {"step 3 # three frames", {"step", "3"}},
        {"click TaskWindow/n8/#2/n14", {"click", "TaskWindow/n8/#2/n14"}},
        {"echo a#b", {"echo", "a#b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto command = ParseCommandLine(c.line, 1);
        if (c.expected.empty()) {
            EXPECT_FALSE(command);
            continue;
        }
        ASSERT_TRUE(command);
        std::vector<std::string> words{command->name};
        words.insert(words.end(), command->args.begin(), command->args.end());
        EXPECT_EQ(words, c.expected);
    }
    // RestAfter gives the raw text after the name and that many arguments, so JSON with spaces in
    // it survives the split into words. Inner double spaces are kept and the trailing one is
    // dropped.
    EXPECT_EQ(ParseCommandLine("host onAdComplete  {\"a\": 1} ", 1)->RestAfter(0), "onAdComplete  {\"a\": 1}");
    EXPECT_EQ(ParseCommandLine("host onAdComplete  {\"a\": 1} ", 1)->RestAfter(1), "{\"a\": 1}");
}

class ScriptDriverTest : public EngineTest {
protected:
    std::ostringstream out;
    // Must stay below out: members are built in the order of their declaration, and the driver is
    // given the stream.
    ScriptDriver driver{engine(), out};

    /// Runs a script; returns its output lines parsed.
    std::vector<json> Run(const std::string& script, int expectedStatus = 0) {
        std::istringstream in(script);
        // ASSERT_EQ would not compile in a function that returns a value; the output is parsed
        // even when the status is wrong.
        EXPECT_EQ(driver.Run(in), expectedStatus);
        std::vector<json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);) lines.push_back(json::parse(line));
        return lines;
    }
};

// Ten steps, then one second at 60 frames a second, make frame 70; a bare step adds one more, 71.
// Steps and waits print nothing, hence three lines.
TEST_F(ScriptDriverTest, StepsWaitsAndDumpsTheFrame) {
    auto lines = Run("step 10\ndump frame\nwait 1\ndump frame\nstep\necho all done\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "state");
    EXPECT_EQ(lines[0]["key"], "frame");
    EXPECT_EQ(lines[0]["value"]["frame"], 10);
    EXPECT_NEAR(lines[0]["value"]["time"].get<double>(), 10.0 / 60.0, 1e-9);
    EXPECT_EQ(lines[1]["value"]["frame"], 70);
    EXPECT_EQ(lines[2], (json{{"kind", "echo"}, {"text", "all done"}}));
    EXPECT_EQ(engine().GetClock().FrameCount(), 71);
}

TEST_F(ScriptDriverTest, AScriptErrorNamesItsLineAndEndsWithStatusTwo) {
    const char* scripts[] = {"step 1\n\nfly away\nstep 1\n", "step\nstep\nstep ten\n", "echo ok\nwait\nwait -1\n",
                             "dump\ndump nothing\n", "step 1 2\n"};
    const char* expected[] = {"line 3: unknown command 'fly'", "line 3: the number of frames must be a whole number",
                              "line 2: wait: missing SECONDS", "line 1: dump: missing KEY",
                              "line 1: step: unexpected argument '2'"};
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        SCOPED_TRACE(scripts[i]);
        // Without this, the lines of earlier scripts would be parsed again.
        out.str("");
        auto lines = Run(scripts[i], 2);
        ASSERT_FALSE(lines.empty());
        // The error is the last line: what ran before it, such as "echo ok", has already printed,
        // and nothing follows.
        EXPECT_EQ(lines.back()["kind"], "error");
        EXPECT_THAT(lines.back()["text"].get<std::string>(), testing::HasSubstr(expected[i]));
    }
}

TEST_F(ScriptDriverTest, LogLinesBecomeJsonLinesWithTheirFrame) {
    driver.CaptureLog();
    // The byte \xff is not valid UTF-8, and json::parse in Run would throw on it, so the driver
    // has to print something valid in its place. Only the text before it is compared.
    driver.AddCommand("complain", [this](const driver::CommandLine&) { engine().GetLog().Error("bad \xff byte"); });
    log.ExpectError({"bad "});
    auto lines = Run("step 2\ncomplain\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "log");
    EXPECT_EQ(lines[0]["level"], "error");
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_THAT(lines[0]["text"].get<std::string>(), testing::StartsWith("bad "));
}

TEST_F(ScriptDriverTest, UnknownDumpKeyListsTheKnownOnes) {
    driver.AddDumpKey("save", [] { return json::object(); });
    // One letter too many: keys must match exactly, and the message lists the added key beside the
    // built-in frame.
    auto lines = Run("dump saves\n", 2);
    EXPECT_THAT(lines.back()["text"].get<std::string>(), testing::HasSubstr("known: frame, save"));
}

}  // namespace
