// The game and the map editor in real windows on a virtual display: what they write where, and
// the editor driven by a window script as the game is.

#include <gmock/gmock.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "finished_run.h"
#include "temp_dir.h"

namespace {

using json = nlohmann::json;
using testing::HasSubstr;
using testing_support::ChildProcess;
using testing_support::FinishedRun;
using testing_support::TempDir;

// One short run of the game ends by itself after its screenshot, and its two output streams are
// then checked apart. Standard output may hold no JSON log record. On standard error each line has
// to begin with [info] or [error], so a message printed there by a library would fail the test.
TEST(WindowProgramsTest, InAWindowEveryLogLineGoesToStandardErrorAndNoSoundIsOneLineOfTheGames) {
    TempDir data, shots;
    const FinishedRun run({PARKOUR_EXE, "--screenshot", (shots.Path() / "shot.png").string(),
                           "--screenshot-after", "0.5", "--data-dir", data.Path().string(), "--server",
                           "http://127.0.0.1:9/"});
    EXPECT_EQ(run.status, 0);
    for (const auto& line : run.out) EXPECT_THAT(line, testing::Not(HasSubstr("\"kind\":\"log\""))) << line;
    for (const auto& line : run.err) {
        EXPECT_TRUE(line.starts_with("[info] ") || line.starts_with("[error] "))
            << "not the game's own: " << line;
    }
    EXPECT_TRUE(std::any_of(run.err.begin(), run.err.end(), [&](const std::string& line) {
        return line.find(data.Path().string()) != std::string::npos;
    })) << "the first start's save line, written before the window opens, is there too";
    const auto soundOff = std::count_if(run.err.begin(), run.err.end(), [](const std::string& line) {
        return line.ends_with("sound is off");
    });
    // Skipping comes last on purpose: the checks above have already run, and a failure among them
    // still fails the test. Only the count of the sound line depends on the machine.
    if (soundOff == 0) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(soundOff, 1);
}

TEST(WindowProgramsTest, TheMapEditorRunsAWindowScriptAsTheGameDoes) {
    TempDir shots;
    const auto shot = (shots.Path() / "editor.png").string();
    ChildProcess editor({MAP_EDITOR_EXE, "--window-script", "-"});
    // Reads on to the next record of the wanted kind and drops those before it, so records must be
    // asked for in the order the editor prints them. When the output ends first it gives null,
    // which the is_object checks catch.
    auto next = [&](const std::string& kind) -> json {
        while (auto line = editor.ReadLine()) {
            auto parsed = json::parse(*line);
            if (parsed["kind"] == kind) return parsed;
        }
        return nullptr;
    };
    // The grid stands in the window before the first command; its cells are where the window shows them.
    editor.Write("dump editor\n");
    const json state = next("state");
    ASSERT_TRUE(state.is_object());
    const json cell = state["value"]["cubes"][0];
    // Sent only now because the touch needs the coordinates from the first answer; the input stays
    // open between the two writes. Type 3 is selected before the touch, and n10 then writes the
    // layout.
    editor.Write("list-click EditerView/n9 3\ntouch " + std::to_string(cell["screen"][0].get<double>()) +
                 " " + std::to_string(cell["screen"][1].get<double>()) +
                 "\nclick EditerView/n10\nscreenshot " + shot + "\n");
    const json layout = next("layout");
    ASSERT_TRUE(layout.is_object());
    EXPECT_THAT(layout["text"].get<std::string>(), HasSubstr("3"))
        << "the car placed by a click in the window";
    const json screenshot = next("screenshot");
    ASSERT_TRUE(screenshot.is_object());
    EXPECT_GT(screenshot["width"].get<int>(), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // Closing the input ends the script, so the exit status is awaited only after it.
    editor.CloseInput();
    EXPECT_EQ(editor.Wait(), 0);
}

}  // namespace
