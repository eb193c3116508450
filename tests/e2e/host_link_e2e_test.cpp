// The host link through the real executable: `host` lines are delivered at the next frame, and
// undeliverable ones are reported, not fatal.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing_support::ChildProcess;
using testing_support::TempDir;

// RunScript sends a whole script at once, closes the input and returns the chosen output lines,
// with the exit status in its last parameter. The tests judge when a message was delivered by
// where its log line stands among the echoes, so the lines must keep their order. A message
// without a receiver leaves the status at 0, while a host line without a method ends the script.
class HostLinkE2eTest : public testing::Test {
protected:
    TempDir data;

    std::vector<json> RunScript(const std::string& script, std::vector<std::string> flags, int& status) {
        std::vector<std::string> args{PARKOUR_EXE, "--headless", "--seed", "1", "--data-dir", data.Path().string(),
                                      "--script", "-"};
        args.insert(args.end(), flags.begin(), flags.end());
        ChildProcess game(args);
        game.Write(script);
        game.CloseInput();
        // Echo, error and host-message lines; the rest of the game's log is not what this looks at.
        std::vector<json> lines;
        for (const auto& line : game.ReadAll()) {
            auto value = json::parse(line);
            // The kind is tested first because only then is a text certain to be read from a log
            // line; get<std::string> throws when the field is missing.
            const bool hostLog = value["kind"] == "log" && value["text"].get<std::string>().find("host message") != std::string::npos;
            if (value["kind"] == "echo" || value["kind"] == "error" || hostLog) lines.push_back(std::move(value));
        }
        status = game.Wait();
        return lines;
    }
};

TEST_F(HostLinkE2eTest, AHostMessageNobodyReceivesIsLoggedAtTheNextFrameAndTheScriptGoesOn) {
    for (const char* mode : {"recording", "simulated"}) {
        SCOPED_TRACE(mode);
        // Starts at a value that is neither success nor the error status, so a status left unset
        // cannot pass.
        int status = -1;
        auto lines = RunScript("step 2\nhost NoComponentHasThis some message\necho posted\nstep\necho done\n",
                               {"--host", mode}, status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], (json{{"kind", "echo"}, {"text", "posted"}})) << "nothing is delivered before a frame";
        EXPECT_EQ(lines[1]["kind"], "log");
        EXPECT_EQ(lines[1]["level"], "error");
        EXPECT_THAT(lines[1]["text"].get<std::string>(), HasSubstr("host message"));
        // "step 2" runs frames 1 and 2, and the message is queued after them. The later "step"
        // runs frame 3, which delivers it, so its log line falls between the two echoes.
        EXPECT_EQ(lines[1]["frame"], 3);
        EXPECT_EQ(lines[2]["text"], "done");
    }
}

TEST_F(HostLinkE2eTest, HostNeedsAMethodAndTheHostFlagAKnownMode) {
    int status = -1;
    auto lines = RunScript("host\necho never\n", {}, status);
    EXPECT_EQ(status, 2);
    // The error is the only line kept: the script stops there and the echo after it does not run.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "error");
    EXPECT_THAT(lines[0]["text"].get<std::string>(), HasSubstr("METHOD"));

    // The script is empty, so a non-zero status can only come from the flag.
    RunScript("", {"--host", "android"}, status);
    EXPECT_NE(status, 0);
}

}  // namespace
