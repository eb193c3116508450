// The shop through the real executable: from the main screen into the shop, buying a role,
// choosing it, back to the main screen, then a run with that role; and the daily gift from the
// main screen's gift button.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing::Contains;
using testing::Not;
using testing_support::ChildProcess;
using testing_support::TempDir;

/// The game driven line by line; each call returns the output of its commands.
class Game {
  public:
    // A closed loopback port: the configuration request fails at once and no outside host is tried.
    explicit Game(const TempDir& data)
        : process_({PARKOUR_EXE, "--headless", "--seed", "1", "--today", "20260305", "--data-dir", data.Path().string(),
                    "--server", "http://127.0.0.1:9/", "--script", "-"}) {}

    std::vector<json> Do(const std::string& commands) {
        const std::string marker = "done-" + std::to_string(++count_);
        process_.Write(commands + "\necho " + marker + "\n");
        std::vector<json> lines;
        while (auto line = process_.ReadLine()) {
            json parsed = json::parse(*line);
            if (parsed["kind"] == "echo" && parsed["text"] == marker) return lines;
            if (parsed["kind"] == "error") ADD_FAILURE() << *line;
            lines.push_back(std::move(parsed));
        }
        ADD_FAILURE() << "no output after: " << commands;
        return lines;
    }
    json State(const std::string& key) {
        for (auto& line : Do("dump " + key)) {
            if (line["kind"] == "state") return line["value"];
        }
        return nullptr;
    }
    json Ui(const std::string& command) {
        for (auto& line : Do(command)) {
            if (line["kind"] != "ui") continue;
            for (const char* fact : {"text", "page", "visible"}) {
                if (line.contains(fact)) return line[fact];
            }
        }
        return nullptr;
    }
    std::string Text(const std::string& path) {
        const json text = Ui("text " + path);
        return text.is_string() ? text.get<std::string>() : "<none>";
    }
    int Page(const std::string& path) {
        const json page = Ui("page " + path);
        return page.is_number() ? page.get<int>() : -1;
    }
    bool Shown(const std::string& viewClass) {
        const json views = State("views");  // held: the loop must not walk a destroyed temporary
        for (const auto& view : views["views"]) {
            if (view["class"] == viewClass) return view["visible"].get<bool>();
        }
        return false;
    }
    static std::vector<std::string> HostCalls(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            if (line["kind"] == "host") out.push_back(line["method"].get<std::string>());
        }
        return out;
    }
    void ToMainScreen() { Do("step\nwait 1.1\nhost onLoginSucess\nstep 2"); }
    void Quit() {
        process_.CloseInput();
        process_.ReadAll();
    }
    int Wait() { return process_.Wait(); }

  private:
    ChildProcess process_;
    int count_ = 0;
};

class ShopE2eTest : public testing::Test {
  protected:
    TempDir data;
};

TEST_F(ShopE2eTest, BuyAndChooseARoleInTheShopThenRunWithIt) {
    data.Write("Res/SaveData.json",
               R"({"enity":[{"glod":1000,"actorId":1,"skinId":20010,"getActor":"1","getSkin":"20010",)"
               R"("lastRefreshTime":"20260305","type":1,"privacyType":1}]})");
    Game game(data);
    game.ToMainScreen();
    ASSERT_TRUE(game.Shown("MainView"));

    game.Do("click MainView/n9\nstep");
    ASSERT_TRUE(game.Shown("SuitView"));
    EXPECT_FALSE(game.Shown("MainView"));
    EXPECT_EQ(game.Text("SuitView/n1"), "1000");
    EXPECT_EQ(game.Text("SuitView/n15"), "小飞");
    EXPECT_EQ(game.Page("SuitView/n9"), 3) << "the chosen pair is in use";
    EXPECT_EQ(game.State("save")["type"], 2) << "the shop hint is dismissed";

    game.Do("list-click SuitView/n11 1\nstep");
    EXPECT_EQ(game.Text("SuitView/n15"), "阿杰");
    EXPECT_EQ(game.Page("SuitView/n11/#1"), 1) << "locked";
    EXPECT_EQ(game.Page("SuitView/n9"), 1);
    EXPECT_EQ(game.Text("SuitView/n9/n10/n6"), "300");
    EXPECT_EQ(game.Ui("visible SuitView/n9/n9"), false);

    game.Do("click SuitView/n9/n10\nstep");
    json save = game.State("save");
    EXPECT_EQ(save["glod"], 700);
    EXPECT_EQ(save["getActor"], "1,2");
    EXPECT_EQ(save["getSkin"], "20010,20020");
    EXPECT_EQ(game.Text("SuitView/n1"), "700");
    EXPECT_EQ(game.Page("SuitView/n11/#1"), 0) << "owned";
    EXPECT_EQ(game.Page("SuitView/n9"), 2);

    game.Do("swipe SuitView/n17 120 0\nstep");
    game.Do("click SuitView/n9/n11\nstep");
    save = game.State("save");
    EXPECT_EQ(save["actorId"], 2);
    EXPECT_EQ(save["skinId"], 20020);
    EXPECT_EQ(game.Page("SuitView/n9"), 3);

    const auto back = game.Do("click SuitView/n2\nstep 2");
    EXPECT_THAT(Game::HostCalls(back), Not(Contains("ShowInterstitialAd"))) << "no configuration list arrived";
    ASSERT_TRUE(game.Shown("MainView"));
    EXPECT_FALSE(game.Shown("SuitView"));
    EXPECT_EQ(game.Text("MainView/n6"), "700");

    game.Do("click MainView/n4\nstep 3");
    ASSERT_TRUE(game.Shown("ParkourView"));
    EXPECT_EQ(game.State("runner")["model"], "M2S0");
    EXPECT_TRUE(game.State("run")["isStart"].get<bool>());
    game.Do("wait 1");
    EXPECT_GT(game.State("run")["dis"].get<double>(), 0);
    game.Quit();
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(ShopE2eTest, TheGiftButtonOpensTheGiftWhoseLastClaimOfTheDayPaysAndRemovesTheButton) {
    data.Write("Res/SaveData.json",
               R"({"enity":[{"glod":5,"awardTimes":4,"lastRefreshTime":"20260305","privacyType":1,)"
               R"("actorId":1,"skinId":20010,"getActor":"1","getSkin":"20010"}]})");
    Game game(data);
    game.ToMainScreen();
    game.Do("click MainView/n10\nstep");
    EXPECT_EQ(game.Text("GiftPackgeWindow/n5"), "今日可领取次数：1");
    EXPECT_EQ(game.Page("GiftPackgeWindow"), 0);

    const auto claim = game.Do("click GiftPackgeWindow/n6\nstep\nhost onCompleteSeeAd\nstep");
    EXPECT_THAT(Game::HostCalls(claim), Contains("PlayAdVideo"));
    const json save = game.State("save");
    EXPECT_EQ(save["glod"], 505);
    EXPECT_EQ(save["awardTimes"], 5);
    EXPECT_EQ(game.Text("GiftPackgeWindow/n5"), "今日可领取次数：0");
    EXPECT_EQ(game.Page("GiftPackgeWindow"), 1);
    EXPECT_EQ(game.Ui("visible GiftPackgeWindow/n6"), false);
    EXPECT_EQ(game.Text("MainView/n6"), "505");

    // A repeated completion report pays nothing more.
    game.Do("host onCompleteSeeAd\nstep");
    EXPECT_EQ(game.State("save")["glod"], 505);
    game.Quit();
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
