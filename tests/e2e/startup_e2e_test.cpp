// Start-up through the real executable against the reference server: the first start with the
// privacy screen, a later start straight to the splash, and declining.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../net/server_process.h"
#include "child_process.h"
#include "log_lines.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing_support::ChildProcess;
using testing_support::TempDir;

// Every test gets an empty data folder and a server of its own, so a save or consent left by one
// test never reaches the next.
class StartupE2eTest : public testing::Test {
  protected:
    TempDir data;
    net_testing::ServerProcess server;

    // Runs one script to its end and returns each output line parsed, with the exit status in
    // `status`. The fixed seed and day keep the runs repeatable. Unexpected error lines fail the
    // test without stopping it, so the caller's own checks still report.
    std::vector<json> RunScript(const std::string& name, int& status) {
        ChildProcess game({PARKOUR_EXE, "--headless", "--seed", "1", "--today", "20260305", "--data-dir",
                           data.Path().string(), "--server", server.Url(), "--script",
                           std::string(PARKOUR_E2E_SCRIPTS) + "/" + name});
        game.CloseInput();
        std::vector<json> lines;
        // Reads all output before waiting for the exit status. Each line must be JSON, as parse
        // throws on anything else.
        for (const auto& line : game.ReadAll()) lines.push_back(json::parse(line));
        status = game.Wait();
        for (const auto& text : e2e_testing::UnexpectedLogErrors(lines)) {
            ADD_FAILURE() << "unexpected error line: " << text;
        }
        return lines;
    }

    /// The lines of a kind, in order, as compact text: "host OnLogin", "echo agreeing", "views
    /// TouchScreenView:1000 PrivacyView:2", "ui 最佳成绩：0米", "quit".
    static std::vector<std::string> Story(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            const std::string kind = line["kind"];
            if (kind == "host") {
                out.push_back("host " + line["method"].get<std::string>());
            } else if (kind == "echo") {
                out.push_back("echo " + line["text"].get<std::string>());
            } else if (kind == "state" && line["key"] == "views") {
                std::string text = "views";
                for (const auto& view : line["value"]["views"]) {
                    // Hidden views are left out, so a "views" entry tells what is on screen; the
                    // number after the colon is the view's order.
                    if (!view["visible"].get<bool>()) continue;
                    text.append(" ").append(view["class"].get<std::string>());
                    text.append(":").append(std::to_string(view["order"].get<int>()));
                }
                out.push_back(text);
            } else if (kind == "state" && line["key"] == "save") {
                out.push_back("save privacyType " + std::to_string(line["value"]["privacyType"].get<int>()));
            } else if (kind == "ui") {
                out.push_back("ui " + line["text"].get<std::string>());
            } else if (kind == "quit" || kind == "error") {
                // An error line enters the story by its kind alone, which is enough to upset an
                // exact comparison. Kinds not handled here are dropped.
                out.push_back(kind);
            }
        }
        return out;
    }

    // Returns the save file's raw bytes, or an empty string if there is no file; a search for a
    // field then fails as it should.
    std::string SaveFileText() const {
        std::ifstream in(data.Path() / "Res" / "SaveData.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(StartupE2eTest, AFirstStartAsksForConsentAndOnlyThenTalksToTheHostUpToTheMainScreen) {
    ASSERT_FALSE(server.Url().empty());
    int status = -1;
    auto lines = RunScript("startup_first.script", status);
    EXPECT_EQ(status, 0);
    auto story = Story(lines);
    // Must stop the test when it fails: the next check takes `begin() + 8`, which would run past
    // the end of a shorter story.
    ASSERT_GE(story.size(), 8u);
    // The order is the point here: the host hears of the consent only after "agreeing", and
    // OnLogin comes only after "almost-a-second".
    EXPECT_THAT(std::vector(story.begin(), story.begin() + 8),
                ElementsAre("views TouchScreenView:1000 PrivacyView:2", "echo agreeing",
                            "host OnAgreedPrivaty", "views TouchScreenView:1000 SplashView:3",
                            "save privacyType 1", "echo almost-a-second", "host OnLogin", "echo logged-in"));
    EXPECT_THAT(story, testing::Contains("views TouchScreenView:1000 MainView:2"));
    EXPECT_THAT(std::vector(story.end() - 2, story.end()), ElementsAre("ui 最佳成绩：0米", "ui 0"));
    EXPECT_NE(SaveFileText().find("\"privacyType\":1"), std::string::npos);
}

TEST_F(StartupE2eTest, ALaterStartShowsTheSplashAndPassesTheConsentOnAtOnce) {
    e2e_testing::WriteSave(data, R"({"maxDistance":321,"glod":5,"privacyType":1})");
    int status = -1;
    auto lines = RunScript("startup_later.script", status);
    EXPECT_EQ(status, 0);
    auto story = Story(lines);
    ASSERT_GE(story.size(), 4u);
    // With consent in the save, the host is told before the splash shows. The splash has order 2
    // here and 3 on a first start, where the privacy screen opened at 2 before it.
    EXPECT_THAT(std::vector(story.begin(), story.begin() + 4),
                ElementsAre("host OnAgreedPrivaty", "views TouchScreenView:1000 SplashView:2",
                            "echo splash-shown", "host OnLogin"));
    EXPECT_THAT(story, testing::Contains("views TouchScreenView:1000 MainView:2"));
    EXPECT_EQ(story.back(), "ui 最佳成绩：321米");
}

TEST_F(StartupE2eTest, AHeadlessGameNeverLoadsTheWindowSoundPictureOrFontLibraries) {
    // Writes the save in its on-disk form, the record inside an "enity" array, at the path
    // SaveFileText reads.
    data.Write("Res/SaveData.json", R"({"enity":[{"maxDistance":1,"privacyType":1}]})");
    // Script "-" takes commands from standard input, so the game stays alive until CloseInput and
    // its memory map can be read in between.
    ChildProcess game({PARKOUR_EXE, "--headless", "--seed", "1", "--data-dir", data.Path().string(), "--server",
                       server.Url(), "--script", "-"});
    game.Write("step\nwait 1.1\nhost onLoginSucess\nstep 2\necho main\n");
    // The commands are sent in one go; the echo is the last, so its line shows that the main
    // screen steps before it have run.
    while (auto line = game.ReadLine()) {
        if (line->find("\"echo\"") != std::string::npos) break;
    }
    // On Linux this lists every file mapped into the process, libraries loaded at run time
    // included, but only while the process exists.
    std::ifstream maps("/proc/" + std::to_string(game.Pid()) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    // Guards the checks below: an empty or unreadable map would contain no library name either and
    // let them all pass.
    ASSERT_NE(mapped.find(std::filesystem::path(PARKOUR_EXE).filename().string()), std::string::npos)
        << "the maps of the running game";
    for (const char* library : {"libSDL2", "libGL", "libfontconfig", "libfreetype", "parkour-window"}) {
        // Searching for a part of the name finds a library whatever version suffix its file
        // carries.
        EXPECT_EQ(mapped.find(library), std::string::npos) << library;
    }
    game.CloseInput();
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(StartupE2eTest, DecliningQuitsAtOnceAndTheNextStartAsksAgain) {
    int status = -1;
    auto lines = RunScript("startup_decline.script", status);
    EXPECT_EQ(status, 0);
    // The exact match also proves that no host call was made: a "host" entry would stand in the
    // story beside "quit".
    EXPECT_THAT(Story(lines), ElementsAre("quit"));
    // The save is written even on declining, with consent still 0, so it does not count as agreed
    // at the next start.
    EXPECT_NE(SaveFileText().find("\"privacyType\":0"), std::string::npos);
}

}  // namespace
