// Every screen in English and in Chinese through the real executable: a tour that opens each one
// and reads every text it shows. English shows no Chinese character, Chinese shows the game's own
// texts, neither language cuts a text anywhere; and how the language is chosen and kept.

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "../net/server_process.h"
#include "game_session.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

/// One step of the tour: the commands that open a screen (or leave the last one), then its name
/// when the UI is to be read there.
struct Step {
    const char* screen;  // nullptr: nothing read
    const char* commands;
};

// From a first start (the consent page) through every screen and pop-up a player meets: the gift's
// coins pay for one role and fall short of the next; a task 60 m away shows the run's goal at once.
const Step kTour[] = {
    {"consent", "step\nwait 0.5"},
    {"terms", "click PrivacyView/n8\nwait 0.5"},
    {"privacy policy", "click PrivacyView/n20\nwait 0.5\nclick PrivacyView/n10\nwait 0.5"},
    {"splash", "click PrivacyView/n29\nwait 0.5\nclick PrivacyView/n14\nwait 0.3"},
    {nullptr, "wait 2"},  // the posters, which the server's list opens: see Tour
    {"poster 2", "click PosterView/n5\nwait 0.6"},
    {"poster 3", "click PosterView/n5\nwait 0.6"},
    {"main", "click PosterView/n4\nwait 0.5"},
    {"tasks", "click MainView/n11\nwait 1"},
    {"gift", "click TaskWindow/n0\nwait 1\nclick MainView/n10\nwait 1.5"},
    {"gift ad", "click GiftPackgeWindow/n6\nwait 0.2"},
    {"gift claimed", "wait 2"},
    {"shop", "click GiftPackgeWindow/n7\nwait 1\nclick MainView/n9\nwait 1"},
    {"shop: third role", "list-click SuitView/n11 2\nwait 0.5"},
    {"shop: fourth role", "list-click SuitView/n11 3\nwait 0.5"},
    {"shop: fifth role", "list-click SuitView/n11 4\nwait 0.5"},
    {"unlock", "list-click SuitView/n11 1\nwait 0.5\nclick SuitView/n9/n10\nwait 0.3"},
    {"lack of coins", "wait 2\nlist-click SuitView/n11 3\nwait 0.5\nclick SuitView/n9/n10\nwait 1"},
    {"settings", "click GetCoinTipsWindow/n0\nwait 1\nclick SuitView/n2\nwait 1\nclick MainView/n30\nwait 1"},
    {"exit dialog", "click SettingsWindow/n0\nwait 1\nclick MainView/n20\nwait 0.5"},
    {"run", "click DesktopExitDialog/stay\nwait 0.5\nclick MainView/n4\nwait 1.5"},
    {"pause", "key escape 0.1\nwait 0.5"},
    {"settings in a run", "click ParkourFailView/n40\nwait 1"},
    {"failed", "click SettingsWindow/n0\nwait 1\nclick ParkourFailView/n29\nwait 40"},
    {"revive ad", "click ParkourFailView/n25\nwait 0.2"},
    {"revived", "wait 1"},
    {"collect", "click ParkourFailView/n29\nwait 40\nclick ParkourFailView/n31\nwait 1"},
};

constexpr const char* kNearTask = R"({"enity": [
  {"id": 1, "type": 0, "target": 60, "award_type": 1, "award_num": 200},
  {"id": 2, "type": 1, "target": 60, "award_type": 2, "award_num": 60},
  {"id": 3, "type": 0, "target": 1000, "award_type": 1, "award_num": 500}
]})";

/// Every shown object of each screen, by screen name, as `dump ui` printed them.
using Screens = std::map<std::string, json>;

bool HasChinese(const std::string& text) {
    // Decoded just enough to find the CJK ideographs, punctuation and full-width forms.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        for (int k = 1; k <= extra && i + k < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += 1 + extra;
        if ((code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

class LanguagesE2eTest : public testing::Test {
  protected:
    TempDir data;
    TempDir overlay;
    TempDir serverFiles;
    net_testing::ServerProcess server{CodesFile()};

    std::vector<std::string> CodesFile() {
        const auto codes = serverFiles.Path() / "codes.json";
        std::filesystem::copy_file(std::filesystem::path(PARKOUR_SERVER_DATA) / "codes.json", codes);
        return {"--codes", codes.string()};
    }

    /// The whole tour in `language`; each screen's objects.
    Screens Tour(const std::string& language) {
        overlay.Write("Game/JsonConfig/GameTaskConfig.json", kNearTask);
        e2e_testing::GameSession game(data, server.Url(), e2e_testing::ErrorLines::Fail, "-",
                                      {"--lang", language, "--host", "simulated", "--ad-delay", "0.5", "--resources",
                                       overlay.Path().string()});
        // The game's own trace of the ad that the server's list puts before the gift.
        game.ExpectLogError({"PlayAd"});
        Screens screens;
        for (const Step& step : kTour) {
            game.Do(step.commands);
            if (step.screen == nullptr) {
                // The posters open once the server's list has come, in real time.
                for (int i = 0; i < 250 && !game.Shown("PosterView"); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    game.Do("step 2");
                }
                EXPECT_TRUE(game.Shown("PosterView"));
                game.Do("wait 0.6");
                screens["poster 1"] = game.State("ui")["objects"];
                continue;
            }
            screens[step.screen] = game.State("ui")["objects"];
        }
        game.Quit();
        return screens;
    }

    /// The texts shown on a screen, by path.
    static std::map<std::string, std::string> Texts(const json& objects) {
        std::map<std::string, std::string> texts;
        for (const auto& object : objects) {
            if (object.contains("text")) texts[object["path"]] = object["text"];
        }
        return texts;
    }
};

TEST_F(LanguagesE2eTest, EveryScreenInEnglishShowsNoChineseAndCutsNothing) {
    const Screens screens = Tour("en");
    ASSERT_EQ(screens.size(), std::size(kTour));
    std::vector<std::string> chinese, cut;
    for (const auto& [screen, objects] : screens) {
        EXPECT_FALSE(objects.empty()) << screen;
        for (const auto& object : objects) {
            const std::string where = screen + ": " + object.dump();
            if (object.contains("text") && HasChinese(object["text"])) chinese.push_back(where);
            if (object.value("cut", false)) cut.push_back(where);
        }
    }
    EXPECT_THAT(chinese, testing::IsEmpty());
    EXPECT_THAT(cut, testing::IsEmpty());

    // A few texts the code builds, with their numbers and number forms.
    struct Case {
        const char* screen;
        const char* path;
        const char* text;
    };
    for (const Case& c : {Case{"consent", "PrivacyView/n14/title", "Agree & Play"},
                          Case{"main", "MainView/n4/title", "Play"},
                          Case{"main", "MainView/n4/n0/n4", "Best: 0 m"},
                          Case{"tasks", "TaskWindow/n8/#0/n7", "Run 60 m to earn:"},
                          Case{"gift", "GiftPackgeWindow/n5", "5 claims left today"},
                          Case{"gift claimed", "GiftPackgeWindow/n5", "4 claims left today"},
                          Case{"shop", "SuitView/n11/#1/title", "Jay"},
                          Case{"unlock", "TipsView/n1", "Runner unlocked!"},
                          Case{"run", "ParkourView/goal/text", "59 m to the 60 m task"},
                          Case{"failed", "ParkourFailView/n33", "10 revives left"},
                          Case{"collect", "ParkourFailView/n33", "9 revives left"},
                          Case{"settings", "SettingsWindow/n10/title", "English"}}) {
        const auto texts = Texts(screens.at(c.screen));
        EXPECT_THAT(texts, testing::Contains(testing::Pair(c.path, c.text))) << c.screen;
    }
}

TEST_F(LanguagesE2eTest, EveryScreenInChineseShowsTheGamesOwnTextsAndCutsNothing) {
    const Screens screens = Tour("zh");
    std::vector<std::string> cut;
    for (const auto& [screen, objects] : screens) {
        for (const auto& object : objects) {
            if (object.value("cut", false)) cut.push_back(screen + ": " + object.dump());
        }
    }
    EXPECT_THAT(cut, testing::IsEmpty());

    struct Case {
        const char* screen;
        const char* path;
        const char* text;
    };
    for (const Case& c : {
             Case{"consent", "PrivacyView/n3", "用户协议与隐私政策"},
             Case{"consent", "PrivacyView/n12/title", "不同意"},
             Case{"consent", "PrivacyView/n14/title", "同意并继续"},
             Case{"terms", "PrivacyView/n20/title", "我知道了"},
             Case{"splash", "SplashView/n2", "极速跑酷"},
             Case{"poster 1", "PosterView/words0/headline", "Velora 全新上线"},
             Case{"poster 3", "PosterView/n7/title", "立即下载"},
             Case{"main", "MainView/n4/title", "开始游戏"},
             Case{"main", "MainView/n4/n0/n4", "最佳成绩：0米"},
             Case{"main", "MainView/n9/title", "角色"},
             Case{"tasks", "TaskWindow/title", "距离任务"},
             Case{"tasks", "TaskWindow/n8/#0/n7", "完成60米 即可获得以下奖励"},
             Case{"tasks", "TaskWindow/n8/#0/progress", "0/60米"},
             Case{"tasks", "TaskWindow/n8/#1/n14", "Velora手游60钻石激活码"},
             Case{"gift", "GiftPackgeWindow/n5", "今日可领取次数：5"},
             Case{"gift ad", "DesktopAdOverlay/note", "提前关闭将不会获得奖励"},
             Case{"shop", "SuitView/n11/#1/title", "阿杰"},
             Case{"unlock", "TipsView/n1", "角色解锁成功"},
             Case{"lack of coins", "GetCoinTipsWindow/title", "金币不足"},
             Case{"settings", "SettingsWindow/l1", "音乐"},
             Case{"settings", "SettingsWindow/n7/title", "关"},
             Case{"settings", "SettingsWindow/n10/title", "中文"},
             Case{"exit dialog", "DesktopExitDialog/message", "确定退出游戏吗？"},
             Case{"run", "ParkourView/goal/text", "再跑59米 达成60米任务"},
             Case{"pause", "ParkourFailView/titlePause", "游戏暂停"},
             Case{"pause", "ParkourFailView/n28/title", "放弃本局"},
             Case{"failed", "ParkourFailView/titleFail", "挑战失败"},
             Case{"failed", "ParkourFailView/n33", "剩余可复活数：10"},
             Case{"failed", "ParkourFailView/n25/title", "看视频复活"},
             Case{"collect", "ParkourFailView/n33", "剩余可复活数：9"},
             Case{"collect", "ParkourFailView/n23/title", "双倍领取"},
         }) {
        const auto texts = Texts(screens.at(c.screen));
        EXPECT_THAT(texts, testing::Contains(testing::Pair(c.path, c.text))) << c.screen;
    }
}

}  // namespace
