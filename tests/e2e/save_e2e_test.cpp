// The save through the real executable: a first headless start with a fresh data folder creates
// the first-start record, which `dump save` prints and the file on disk holds.

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "child_process.h"
#include "log_lines.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::TempDir;

// GoogleTest builds a new fixture for each test, so the data folder starts out fresh. Several
// RunScript calls inside one test are separate launches over that same folder, which is how a
// later launch meets what an earlier one left.
class SaveE2eTest : public testing::Test {
  protected:
    TempDir data;

    /// `expected`: error lines the script brings about, each by the parts it contains.
    std::vector<json> RunScript(const std::string& script, int& status,
                                const std::vector<std::vector<std::string>>& expected = {}) {
        // The fixed `--today` is what makes `lastRefreshTime` come out as "20260305" in the
        // expected record, whatever day the test runs.
        ChildProcess game({PARKOUR_EXE, "--headless", "--today", "20260305", "--data-dir",
                           data.Path().string(), "--script", "-"});
        game.Write(script);
        // The script is read from standard input, so closing it marks the script's end before the
        // output is collected.
        game.CloseInput();
        std::vector<json> lines;
        // A line that is not JSON makes `parse` throw, which fails the test.
        for (const auto& line : game.ReadAll()) lines.push_back(json::parse(line));
        status = game.Wait();
        // ADD_FAILURE does not return, so the caller still gets the lines and the status.
        for (const auto& text : e2e_testing::UnexpectedLogErrors(lines, expected)) {
            ADD_FAILURE() << "unexpected error line: " << text;
        }
        return lines;
    }
    // Finds the first match, or nullptr. The pointer leads into `lines` and dies when that vector
    // is reassigned, so callers look it up again after another run.
    static const json* StateLine(const std::vector<json>& lines, const std::string& key) {
        for (const auto& line : lines) {
            if (line["kind"] == "state" && line["key"] == key) return &line;
        }
        return nullptr;
    }
    // Binary mode keeps the newline bytes as they are on disk. A file that cannot be opened yields
    // an empty string.
    std::string SaveFileText() const {
        std::ifstream in(data.Path() / "Res" / "SaveData.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Comparing two `json` objects ignores member order but not type: `actorId` is the number 1 while
// `getActor` is the string "1".
const json kFirstStartRecord = {
    {"maxDistance", 0},   {"glod", 0},       {"activationCode", ""},
    {"actorId", 1},       {"skinId", 20010}, {"getActor", "1"},
    {"getSkin", "20010"}, {"awardTimes", 0}, {"lastRefreshTime", "20260305"},
    {"task", ""},         {"getAdTask", ""}, {"type", 0},
    {"privacyType", 0},
};

TEST_F(SaveE2eTest, DumpSaveAfterAFirstStartPrintsTheFirstStartRecordWrittenToTheDataFolder) {
    int status = -1;
    auto lines = RunScript("dump save\n", status);

    EXPECT_EQ(status, 0);
    const json* state = StateLine(lines, "save");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)["value"], kFirstStartRecord);
    // The text comparison pins what the `json` comparison above cannot: member order, spacing and
    // the final newline.
    EXPECT_EQ(
        SaveFileText(),
        R"({"enity":[{"maxDistance":0,"glod":0,"activationCode":"","actorId":1,"skinId":20010,"getActor":"1",)"
        R"("getSkin":"20010","awardTimes":0,"lastRefreshTime":"20260305","task":"","getAdTask":"","type":0,)"
        R"("privacyType":0}]})"
        "\n");
}

TEST_F(SaveE2eTest, AStoredSaveIsReadBackAndACorruptOneIsKeptAside) {
    // Only two members are stored, so `glod` must come back as 7 while `actorId` falls back to 1.
    data.Write("Res/SaveData.json", R"({"enity":[{"maxDistance":42,"glod":7}]})");
    int status = -1;
    auto lines = RunScript("dump save\n", status, {{"SaveData: no field", "using the first-start value"}});
    ASSERT_NE(StateLine(lines, "save"), nullptr);
    EXPECT_EQ((*StateLine(lines, "save"))["value"]["glod"], 7);
    EXPECT_EQ((*StateLine(lines, "save"))["value"]["actorId"], 1)
        << "a missing field takes its first-start value";

    // The text breaks off after a colon, like a write cut short, and replaces the save in the
    // folder the first launch used.
    data.Write("Res/SaveData.json", "{\"enity\":[{\"glod\":");
    lines = RunScript("dump save\n", status, {{"SaveData.json is not valid JSON; kept as"}});
    EXPECT_EQ(status, 0);
    ASSERT_NE(StateLine(lines, "save"), nullptr);
    EXPECT_EQ((*StateLine(lines, "save"))["value"], kFirstStartRecord);
    std::ifstream aside(data.Path() / "Res" / "SaveData.json.corrupt");
    EXPECT_TRUE(aside.good());
    EXPECT_TRUE(std::ranges::any_of(lines, [](const json& line) {
        return line["kind"] == "log" && line["level"] == "error" &&
               line["text"].get<std::string>().find(".corrupt") != std::string::npos;
    }));
}

}  // namespace
