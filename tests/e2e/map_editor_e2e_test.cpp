// The map editor's executable driven headless: a script reads where the cubes are on screen,
// presses three of them with `touch`, presses the write button and gets the layout back.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include <filesystem>
#include <fstream>
#include <map>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;

// Reads in binary, so a comparison with the result covers the line ending bytes too. A file that
// can't be opened gives an empty string, which then fails the caller's comparison.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
using testing_support::ChildProcess;

/// The next output line of that kind, skipping the others.
json NextOfKind(ChildProcess& editor, const std::string& kind) {
    // Lines of other kinds are consumed and can't be read again, so a test has to ask for its
    // answers in the order its script commands produce them. A line that isn't JSON makes parse
    // throw, which fails the test.
    while (auto line = editor.ReadLine()) {
        auto parsed = json::parse(*line);
        if (parsed["kind"] == kind) return parsed;
    }
    // The output ended without such a line. The result is a JSON null, so callers that go on to
    // index a const copy assert is_object() first.
    return nullptr;
}

// Turns a cell into a script line that presses it, using the screen position from an earlier "dump
// editor". The row and column count from 0, as in the dump.
std::string TouchOf(const json& cubes, int row, int col) {
    for (const auto& cube : cubes) {
        if (cube["row"] == row && cube["col"] == col) {
            std::ostringstream line;
            line << "touch " << cube["screen"][0].get<double>() << " " << cube["screen"][1].get<double>() << "\n";
            return line.str();
        }
    }
    // With no such cube no touch is sent: the cell keeps its value and the caller's check on the
    // layout shows it, with the missing cell named in the script.
    return "echo no cube " + std::to_string(row) + "," + std::to_string(col) + "\n";
}

TEST(MapEditorE2e, ThreePressedCellsAndTheWriteButtonPrintTheLayout) {
    ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--script", "-"});
    editor.Write("dump editor\n");
    const json state = NextOfKind(editor, "state");
    ASSERT_TRUE(state.is_object());
    const json cubes = state["value"]["cubes"];
    // Three lanes of ten columns. The touches below rely on every cell having a cube.
    ASSERT_EQ(cubes.size(), 30u);

    // An entry picked in the list applies to the cell touched after it, so each list-click has to
    // stand before its touch. Entry 4 and then cell 0,2 gives the 4 in the third place of the
    // first row.
    editor.Write("list-click EditerView/n9 4\n" + TouchOf(cubes, 0, 2) +
                 "list-click EditerView/n9 3\n" + TouchOf(cubes, 1, 9) +
                 "list-click EditerView/n9 8\n" + TouchOf(cubes, 2, 0) +
                 "click EditerView/n10\n");
    const json layout = NextOfKind(editor, "layout");
    const std::string text = "0,0,4,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,3;8,0,0,0,0,0,0,0,0,0;";
    // The whole object is compared, so an extra field in the layout line fails here as well as a
    // wrong text.
    EXPECT_EQ(layout, json({{"kind", "layout"}, {"text", text}}));

    // The editor's own map is read too, so the printed text and the state behind it are both
    // checked: the 3 went to row 1, column 9, the last cell of the second row.
    editor.Write("dump editor\n");
    const json after = NextOfKind(editor, "state");
    EXPECT_EQ(after["value"]["map"][1][9], 3);
    editor.CloseInput();
    EXPECT_EQ(editor.Wait(), 0);
}

// The editor's texts in each language: its buttons, types and lane labels fit, and the verdict on
// a layout counts its marks in the language's number form.
TEST(MapEditorE2e, TheEditorSpeaksEachLanguageAndItsButtonsFit) {
    struct Case {
        const char* language;
        const char* title;
        const char* lane;
        const char* unfair;
    };
    for (const Case& c : {Case{"zh", "道路布局", "第1道", "布局不公平：3 处标记\n第1道第6列：速度系数 1.0 时三条车道都被挡住"},
                          Case{"en", "Road Layout", "Lane 1",
                               "Unfair layout: 3 marks\nLane 1, column 6: all three lanes are blocked at speed 1.0"}}) {
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--lang", c.language, "--script", "-"});
        editor.Write("dump ui\n");
        const json shown = NextOfKind(editor, "state")["value"]["objects"];
        std::map<std::string, std::string> texts;
        for (const auto& object : shown) {
            // Objects without a text are left out. Looking up a path that was never stored gives
            // an empty string, so a missing button or label fails the comparisons below instead of
            // crashing.
            if (object.contains("text")) texts[object["path"]] = object["text"];
            EXPECT_FALSE(object.value("cut", false)) << c.language << ": " << object.dump();
        }
        EXPECT_EQ(texts["EditerView/n12"], c.title);
        EXPECT_EQ(texts["EditerView/lane0"], c.lane);
        editor.CloseInput();
        EXPECT_EQ(editor.Wait(), 0);

        // The layout comes in on the command line, so this part needs a process of its own. The 3s
        // stand at index 5 in all three rows, which the verdict names as column 6, since its lanes
        // and columns count from 1.
        ChildProcess walled({MAP_EDITOR_EXE, "--headless", "--lang", c.language, "--load",
                             "0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;", "--script", "-"});
        walled.Write("text EditerView/n13\n");
        // Only the start is compared: it holds the count of 3 and the first mark, and whatever
        // follows is left open.
        EXPECT_THAT(NextOfKind(walled, "ui")["text"].get<std::string>(), testing::StartsWith(c.unfair));
        walled.CloseInput();
        EXPECT_EQ(walled.Wait(), 0);
    }
}

TEST(MapEditorE2e, ALoadedMapRowIsWrittenBackAndABrokenLayoutIsRefused) {
    {
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--load-map", "1", "--script", "-"});
        editor.Write("click EditerView/n10\n");
        // Closing the input before reading is fine: the commands already written are still carried
        // out and their output can be read afterwards.
        editor.CloseInput();
        const json layout = NextOfKind(editor, "layout");
        EXPECT_EQ(layout["text"], "0,0,4,0,0,0,4,0,0,0;4,0,0,0,1,0,0,0,4,0;0,0,0,3,0,0,0,0,0,0;");
        EXPECT_EQ(editor.Wait(), 0);
    }
    {
        // This text is wrong in more than one way: two rows instead of three, two cells in each
        // instead of ten, and an x for a number. The check asks for the refusal and status 2, not
        // for which of these was found.
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--load", "1,2;0,x", "--script", "-"});
        editor.CloseInput();
        const json error = NextOfKind(editor, "error");
        EXPECT_THAT(error["text"].get<std::string>(), testing::HasSubstr("layout refused"));
        EXPECT_EQ(editor.Wait(), 2);
    }
}

TEST(MapEditorE2e, ALayoutFileIsEditedAndSavedBackOrToTheSaveFileAndAFolderIsNeverWrittenOver) {
    testing_support::TempDir dir;
    const std::string wall = "0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;";
    dir.Write("wall.txt", wall + "\n");
    const auto path = (dir.Path() / "wall.txt").string();
    {
        // No save file is named here, so the save button n16 writes to the file that was loaded.
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--load-file", path, "--script", "-"});
        editor.Write("dump editor\n");
        const json state = NextOfKind(editor, "state");
        EXPECT_FALSE(state["value"]["fair"].get<bool>());
        // The middle car erased, then saved: the file now holds the fair layout.
        editor.Write("list-click EditerView/n9 0\n" + TouchOf(state["value"]["cubes"], 1, 5) +
                     "click EditerView/n16\ndump editor\n");
        EXPECT_TRUE(NextOfKind(editor, "state")["value"]["fair"].get<bool>());
        editor.CloseInput();
        // Waiting for the exit before the file is read below makes sure that the save is finished.
        EXPECT_EQ(editor.Wait(), 0);
    }
    // The wall without its middle 3, ending in a newline like the file the test wrote.
    const std::string opened = "0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,3,0,0,0,0;\n";
    EXPECT_EQ(ReadText(dir.Path() / "wall.txt"), opened);

    std::filesystem::create_directory(dir.Path() / "folder");
    // The first target doesn't exist yet and the second is a directory. Both runs are expected to
    // exit with 0, so it is the checks after the loop that tell a written copy from an untouched
    // folder.
    for (const char* target : {"copy.txt", "folder"}) {
        SCOPED_TRACE(target);
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--load-file", path, "--save-file",
                             (dir.Path() / target).string(), "--script", "-"});
        editor.Write("click EditerView/n16\n");
        editor.CloseInput();
        EXPECT_EQ(editor.Wait(), 0);
    }
    EXPECT_EQ(ReadText(dir.Path() / "copy.txt"), opened);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "folder"));

    // Loading from a folder, unlike saving to one, ends the program with an error line and status
    // 2.
    ChildProcess refused({MAP_EDITOR_EXE, "--headless", "--load-file", (dir.Path() / "folder").string(), "--script", "-"});
    refused.CloseInput();
    EXPECT_THAT(NextOfKind(refused, "error")["text"].get<std::string>(), testing::HasSubstr("not a regular file"));
    EXPECT_EQ(refused.Wait(), 2);
}

// A wall of cars across one column fails the run at that column; with the middle car erased
// afterwards on the grid, the button plays it at the factor chosen beside it and gets through.
TEST(MapEditorE2e, ATestRunReportsWhereItFailedAndTheEditorComesBackToEditAndRunAgain) {
    testing_support::TempDir data;
    const std::string wall = "0,0,0,0,0,3,0,0,0,0;0,4,0,0,0,3,0,0,0,0;0,0,0,0,0,3,0,0,0,0;";
    ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--data-dir", data.Path().string(), "--load", wall,
                         "--script", "-"});
    editor.Write("test-run 1.5\n");
    const json failed = NextOfKind(editor, "test-run");
    ASSERT_TRUE(failed.is_object());
    EXPECT_EQ(failed["factor"], 1.5);
    EXPECT_FALSE(failed["survived"].get<bool>());
    EXPECT_EQ(failed["hazard"], "car");
    EXPECT_EQ(failed["col"], 5);
    // Each lane has a car in column 5, so the test fixes the column but accepts any of the rows 0
    // to 2.
    EXPECT_THAT(failed["row"].get<int>(), testing::AllOf(testing::Ge(0), testing::Le(2)));
    EXPECT_GT(failed["distance"].get<int>(), 0);

    // The grid and its panel stand again, with the result kept and shown.
    editor.Write("dump editor\nvisible EditerView/n10\ntext EditerView/n11\n");
    const json state = NextOfKind(editor, "state")["value"];
    // The state keeps the same result without the "kind" that marks the output line, so that field
    // is dropped before comparing.
    json kept = failed;
    kept.erase("kind");
    EXPECT_EQ(state["testRun"], kept);
    EXPECT_EQ(state["map"][1][5], 3);
    EXPECT_TRUE(NextOfKind(editor, "ui")["visible"].get<bool>());
    // The note counts columns from 1: the failure at col 5 is shown as column 6.
    EXPECT_THAT(NextOfKind(editor, "ui")["text"].get<std::string>(), testing::HasSubstr("第6列"));

    // The touch uses the cube positions dumped after the failed run. A run started by the button
    // needs the script to let time pass, hence the wait of 15, while the test-run command above is
    // sent without one.
    editor.Write("list-click EditerView/n9 0\n" + TouchOf(state["cubes"], 1, 5) +
                 "click EditerView/n18\nclick EditerView/n17\nwait 15\n");
    const json survived = NextOfKind(editor, "test-run");
    EXPECT_EQ(survived["factor"], 1.5);
    EXPECT_TRUE(survived["survived"].get<bool>());
    // No cell ended this run, so its row is null.
    EXPECT_EQ(survived["row"], nullptr);
    editor.Write("dump editor\n");
    // The erased cell is still 0 after the run: playing a layout doesn't undo the edits made to
    // it.
    EXPECT_EQ(NextOfKind(editor, "state")["value"]["map"][1][5], 0);
    editor.CloseInput();
    EXPECT_EQ(editor.Wait(), 0);
}

// Escape, or the stop button on the run's bar, ends a test run at once: the editor stands again
// with the layout as it was, the note says the run was stopped, and the next run plays whole.
TEST(MapEditorE2e, EscapeOrTheStopButtonEndsATestRunAndTheEditorStandsAgain) {
    for (const char* stop : {"key escape 0.05", "click TestRun/n1"}) {
        SCOPED_TRACE(stop);
        testing_support::TempDir data;
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--data-dir", data.Path().string(), "--load",
                             "0,0,0,0,0,3,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;", "--script", "-"});
        // The visibility is asked for before the stop command, so the first "ui" line describes
        // the run in play and the "test-run" line comes after it.
        editor.Write("click EditerView/n17\nwait 0.5\nvisible EditerView/n10\n" + std::string(stop) + "\nstep\n");
        EXPECT_FALSE(NextOfKind(editor, "ui")["visible"].get<bool>()) << "the run plays";
        const json stopped = NextOfKind(editor, "test-run");
        ASSERT_TRUE(stopped.is_object());
        EXPECT_TRUE(stopped["stopped"].get<bool>());
        // A stopped run is a third outcome: it didn't survive, yet no hazard ended it either.
        EXPECT_FALSE(stopped["survived"].get<bool>());
        EXPECT_EQ(stopped["hazard"], nullptr);
        // These four commands answer with state, ui, ui and state. The reads below follow that
        // order, because NextOfKind would drop a line it passes over.
        editor.Write("dump editor\nvisible EditerView/n10\ntext EditerView/n11\ndump run\n");
        const json state = NextOfKind(editor, "state")["value"];
        EXPECT_EQ(state["map"][0][5], 3);
        EXPECT_TRUE(NextOfKind(editor, "ui")["visible"].get<bool>()) << "the editor stands again";
        EXPECT_EQ(NextOfKind(editor, "ui")["text"], "试跑已停止：速度系数 1.0");
        EXPECT_FALSE(NextOfKind(editor, "state")["value"]["isStart"].get<bool>());

        editor.Write("test-run\n");
        EXPECT_FALSE(NextOfKind(editor, "test-run")["stopped"].get<bool>());
        editor.CloseInput();
        EXPECT_EQ(editor.Wait(), 0);
    }
}

// One value above the range, one below it, one that is no number and one argument too many. Each
// needs a new process, since the script error ends the program with status 2.
TEST(MapEditorE2e, ATestRunRefusesASpeedFactorOutsideOneToTwo) {
    for (const char* line : {"test-run 2.5", "test-run 0.9", "test-run fast", "test-run 1 2"}) {
        SCOPED_TRACE(line);
        testing_support::TempDir data;
        ChildProcess editor({MAP_EDITOR_EXE, "--headless", "--data-dir", data.Path().string(), "--script", "-"});
        editor.Write(std::string(line) + "\n");
        editor.CloseInput();
        EXPECT_TRUE(NextOfKind(editor, "error").is_object());
        EXPECT_EQ(editor.Wait(), 2);
    }
}

}  // namespace
