// Distance tasks and posters through the real executable against the reference server: a coin
// task and a code task claimed from the main screen, the code read back after a restart, and
// the poster screen that a first launch opens once, also when the list comes late.

#include <gmock/gmock.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "../net/server_process.h"
#include "game_session.h"
#include "save_file.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// The reference server's flags for a codes file of its own in `folder`: it remembers the codes
/// it handed out beside that file.
std::vector<std::string> CodesFileIn(const TempDir& folder) {
    const auto codes = folder.Path() / "codes.json";
    std::filesystem::copy_file(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json", codes);
    return {"--codes", codes.string()};
}

/// The game against the code server; it ends cleanly before the next one reads the same save.
class Game : public e2e_testing::GameSession {
  public:
    Game(const TempDir& data, const std::string& server) : GameSession(data, server, e2e_testing::ErrorLines::Keep) {}
    ~Game() { Quit(); }

    json Save() { return State("save"); }
    std::vector<std::string> VisibleViews() {
        std::vector<std::string> out;
        for (const auto& line : Do("dump views")) {
            if (line["kind"] != "state") continue;
            for (const auto& view : line["value"]["views"]) {
                if (view["visible"].get<bool>()) out.push_back(view["class"]);
            }
        }
        return out;
    }
};

/// A server whose configuration list (the shipped one) is held back until Release, so that it
/// arrives at a moment the test picks.
class HeldConfigServer {
  public:
    HeldConfigServer() {
        std::ifstream file(std::filesystem::path(PARKOUR_SERVER_DATA) / "config.json");
        const json envelope{{"status", {{"code", 0}, {"msg", "ok"}, {"success", true}}},
                            {"enity", json::parse(file)}};
        server_.Get("/config/list", [this, body = envelope.dump()](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 1000 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HeldConfigServer() {
        released_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void Release() { released_ = true; }

  private:
    httplib::Server server_;
    std::atomic<bool> released_{false};
    int port_ = 0;
    std::thread thread_;
};

class TasksE2eTest : public testing::Test {
  protected:
    TempDir data;
    TempDir serverFiles;
    net_testing::ServerProcess server{CodesFileIn(serverFiles)};

    /// Polls `done` with a few frames between tries, giving the server real time to answer.
    static bool Eventually(Game& game, const std::function<bool()>& done) {
        for (int i = 0; i < 250; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            game.Do("step 2");
        }
        return done();
    }

    /// A later start (consent given before) up to the main screen.
    static void ToMainScreen(Game& game) { game.Do("step\nwait 1.1\nhost onLoginSucess\nstep 2\nwait 0.5"); }
};

TEST_F(TasksE2eTest, ACoinTaskAndACodeTaskAreClaimedAndTheCodeIsShownAgainAfterARestart) {
    ASSERT_FALSE(server.Url().empty());
    e2e_testing::WriteSave(data, R"({"maxDistance":600,"glod":50,"privacyType":1})");
    std::string code;
    {
        Game game(data, server.Url());
        ToMainScreen(game);
        EXPECT_EQ(game.Ui("page MainView/n11"), 0) << "a reached task waits";
        game.Do("click MainView/n11\nwait 0.5");

        // Task 1 pays 200 coins.
        EXPECT_EQ(game.Ui("text TaskWindow/n8/#0/n14"), "X200");
        EXPECT_THAT(Game::HostCallsWithArgs(game.Do("click TaskWindow/n8/#0/n8")), testing::ElementsAre("PlayAdVideo", "ClickAd 0"));
        EXPECT_THAT(Game::HostCallsWithArgs(game.Do("host onCompleteSeeAd\nstep 2")), testing::Contains("GetAward 1"));
        EXPECT_EQ(game.Save()["glod"], 250);
        EXPECT_EQ(game.Ui("text MainView/n6"), "250");

        // Task 2, now the first row, pays a code of its type from the server.
        EXPECT_EQ(game.Ui("text TaskWindow/n8/#0/n14"), "Velora手游60钻石激活码");
        game.Do("click TaskWindow/n8/#0/n8");
        EXPECT_THAT(Game::HostCallsWithArgs(game.Do("host onCompleteSeeAd\nstep")), testing::Contains("GetAward 2"));
        json save;
        ASSERT_TRUE(Eventually(game, [&] {
            save = game.Save();
            return !save["activationCode"].get<std::string>().empty();
        })) << "no code arrived";
        const std::string entry = save["activationCode"];
        ASSERT_EQ(entry.rfind("2,", 0), 0u) << entry;
        ASSERT_EQ(entry.back(), ';');
        code = entry.substr(2, entry.size() - 3);
        EXPECT_EQ(code.size(), 10u);
        EXPECT_EQ(save["task"], "1,2,");
        EXPECT_EQ(game.Ui("text TaskWindow/n8/#0/n14"), "Velora手游中输入激活码  " + code + "获得奖励")
            << "a claimed code task keeps its place";
        EXPECT_EQ(game.Ui("visible TaskWindow/n8/#0/n8"), false);
        EXPECT_EQ(game.Ui("text TaskWindow/n8/#7/n14"), "X200") << "the claimed coin task sank to the bottom";

        game.Do("click TaskWindow/n0\nwait 0.5");
        EXPECT_EQ(game.Ui("page MainView/n11"), 1) << "nothing waits once both reached tasks are claimed";
    }
    {
        Game game(data, server.Url());
        ToMainScreen(game);
        game.Do("click MainView/n11\nwait 0.5");
        EXPECT_EQ(game.Ui("text TaskWindow/n8/#0/n14"), "Velora手游中输入激活码  " + code + "获得奖励");
        EXPECT_EQ(game.Save()["glod"], 250);
    }
}

TEST_F(TasksE2eTest, AFirstLaunchOpensThePostersOnceAndTheirBackButtonLeadsToTheMainScreen) {
    ASSERT_FALSE(server.Url().empty());
    {
        Game game(data, server.Url());
        game.Do("step\nwait 2\nclick PrivacyView/n14\nwait 1.1\nhost onLoginSucess\nstep 2\nwait 0.5");
        ASSERT_TRUE(Eventually(game, [&] { return std::ranges::count(game.VisibleViews(), "PosterView") == 1; }))
            << "the posters open as soon as the configuration list arrives";
        auto lines = game.Do("click PosterView/n7");
        EXPECT_TRUE(std::ranges::any_of(lines, [](const json& line) {
            return line["kind"] == "open-url" && line["url"] == "https://www.example.com/velora";
        }));
        EXPECT_THAT(Game::HostCallsWithArgs(lines), testing::ElementsAre("ClickGoto 0"));
        game.Do("click PosterView/n4\nwait 0.5");
        EXPECT_THAT(game.VisibleViews(), testing::AllOf(testing::Contains("MainView"), testing::Not(testing::Contains("PosterView"))));
    }
    {
        Game game(data, server.Url());
        ToMainScreen(game);
        EXPECT_THAT(game.VisibleViews(), testing::Not(testing::Contains("PosterView"))) << "only the launch that made the save";
    }
}

TEST_F(TasksE2eTest, APosterListArrivingDuringARunWaitsForTheMainScreenAndOpensOnce) {
    HeldConfigServer late;
    Game game(data, late.Url());
    game.Do("step\nwait 2\nclick PrivacyView/n14\nwait 1.1\nhost onLoginSucess\nstep 2\nclick MainView/n4\nwait 1");
    late.Release();
    ASSERT_TRUE(Eventually(game, [&] { return !game.State("configs").is_null(); }));
    game.Do("wait 1");
    EXPECT_THAT(game.VisibleViews(), testing::AllOf(testing::Contains("ParkourView"), testing::Not(testing::Contains("PosterView"))))
        << "never over the run";
    EXPECT_TRUE(game.State("run")["isStart"].get<bool>());

    game.Do("click ParkourView/n3\nstep 2");
    EXPECT_THAT(game.VisibleViews(), testing::Not(testing::Contains("PosterView"))) << "nor over the pause page";
    game.Do("click ParkourFailView/n28\nstep 20");
    EXPECT_THAT(game.VisibleViews(), testing::Contains("PosterView")) << "the main screen came back on top";
    game.Do("click PosterView/n4\nwait 0.5");
    EXPECT_THAT(game.VisibleViews(), testing::AllOf(testing::Contains("MainView"), testing::Not(testing::Contains("PosterView"))))
        << "once per first launch";
}

}  // namespace
