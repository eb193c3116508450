// The game's language: taken from the locale, the settings or the command line, switched in the
// settings pop-up with every text following at once, and a missing English text.

#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>

#include "data/texts.h"
#include "engine/resources.h"
#include "run_screens_fixture.h"
#include "screens/game_language.h"
#include "screens/game_settings.h"
#include "screens/main_view.h"
#include "screens/settings_window.h"
#include "ui/button.h"

namespace {

using parkour::GameSettingsStore;

// The first variable with a value decides, in the order LC_ALL, LC_MESSAGES, LANG, and an empty
// string counts as unset. C and POSIX do decide: LC_ALL=C gives zh even with LANG=en_US. The
// language part must be exactly zh, so zhx_XX is English.
TEST(GameLanguageTest, TheLocalePicksChineseForChineseAndForNoneAndEnglishForAnyOther) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    for (const Case& c : {
             Case{nullptr, nullptr, nullptr, "zh"},
             Case{"", "", "", "zh"},
             Case{nullptr, nullptr, "C", "zh"},
             Case{nullptr, nullptr, "C.UTF-8", "zh"},
             Case{nullptr, nullptr, "POSIX", "zh"},
             Case{nullptr, nullptr, "zh_CN.UTF-8", "zh"},
             Case{nullptr, nullptr, "zh_TW", "zh"},
             Case{nullptr, nullptr, "zh", "zh"},
             Case{nullptr, nullptr, "en_US.UTF-8", "en"},
             Case{nullptr, nullptr, "de_DE@euro", "en"},
             Case{nullptr, nullptr, "zhx_XX", "en"},
             Case{"fr_FR.UTF-8", "zh_CN", "zh_CN", "en"},
             Case{"", "zh_CN.UTF-8", "en_GB", "zh"},
             Case{"C", nullptr, "en_US", "zh"},
         }) {
        EXPECT_EQ(parkour::LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

/// Sets the locale variables for one test and puts back what was there.
class LocaleScope {
  public:
    // Clears all three variables, so that the machine's own locale cannot leak into a test, and
    // then sets LC_ALL alone.
    explicit LocaleScope(const char* lcAll) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once the environment changes. An absent variable is kept as nullopt, distinct
            // from one that was set but empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        Set(lcAll);
    }
    // A variable that was absent is removed again rather than set to an empty string, so later
    // tests find the environment exactly as it was.
    ~LocaleScope() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    // LC_ALL outranks the other two, so setting it is enough. It may be called again while a scope
    // is alive, whose destructor still restores the first values.
    static void Set(const char* lcAll) { setenv("LC_ALL", lcAll, 1); }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class GameLanguageScreensTest : public screens_testing::RunScreensTest {
  public:
    GameSettingsStore& Store() { return context().Single<GameSettingsStore>(); }
    // Reads the file afresh instead of asking the store, so a match proves that the choice reached
    // the disk.
    parkour::GameSettings Kept() { return parkour::LoadGameSettings(GameSettingsStore::PathIn(data->Path()), engine().GetLog()); }
    // Tries the child as a button, then as a text field. A missing child fails both casts, as does
    // one of another type, and gives a marker that no expected text equals.
    static std::string Label(parkour::SettingsWindow& window, const char* name) {
        auto* object = window.SearchChild(name);
        if (auto* button = dynamic_cast<ui::Button*>(object)) return button->Title();
        if (auto* field = dynamic_cast<ui::TextField*>(object)) return field->Text();
        return "<none>";
    }
};

TEST_F(GameLanguageScreensTest, TheFlagComesFirstThenTheSettingsThenTheLocaleWhichAFirstStartKeeps) {
    LocaleScope locale("en_US.UTF-8");
    parkour::ChooseStartLanguage(context(), "");
    EXPECT_EQ(parkour::Texts().Language(), "en");
    EXPECT_EQ(Kept().language, "en") << "a first start keeps the locale's language";

    // The locale now says Chinese, but the file already holds en from the first start, and the
    // file wins.
    LocaleScope::Set("zh_CN.UTF-8");
    parkour::ChooseStartLanguage(context(), "");
    EXPECT_EQ(parkour::Texts().Language(), "en") << "a later start keeps the language it found";

    parkour::ChooseStartLanguage(context(), "zh");
    EXPECT_EQ(parkour::Texts().Language(), "zh");
    EXPECT_EQ(parkour::Tr("main.play"), "开始游戏");
    EXPECT_EQ(Kept().language, "en") << "--lang is for one start only";

    // A language that is not offered reads back as an empty string and is logged, instead of being
    // passed on.
    data->Write("settings.json", R"({"language": "fr"})");
    EXPECT_EQ(Kept().language, "");
    EXPECT_TRUE(log.HasError({"the settings file", "unusable language"}));
}

TEST_F(GameLanguageScreensTest, TheSettingsLanguageButtonSwitchesEveryTextAtOnceAndKeepsTheChoice) {
    BuildScene();
    auto main = mgr().showNextView<parkour::MainView>();
    engine().RunFrame();
    ASSERT_TRUE(Click(*main, "n30"));
    Seconds(0.5);
    auto window = mgr().FindWindow<parkour::SettingsWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Label(*window, "n10"), "中文");

    // The button shows the language in use, and a click moves on to the other one: zh to en here,
    // then back to zh below.
    window->SearchChild("n10")->OnClick().Call();
    EXPECT_EQ(Kept().language, "en");
    EXPECT_EQ(Label(*window, "n10"), "English");
    // The next four checks cover texts from different origins. Nothing is reopened or redrawn
    // between the click and the reads, so each one must have been updated by the switch itself.
    EXPECT_EQ(Label(*window, "l1"), "Music") << "a package's text";
    EXPECT_EQ(Label(*window, "n7"), "Off") << "a title the window set";
    EXPECT_EQ(Text(*main, "n4/title"), "Play") << "the screen behind, at once";
    EXPECT_EQ(Text(*main, "n4/n0/n4"), "Best: 0 m") << "a text the screen built";

    window->SearchChild("n10")->OnClick().Call();
    EXPECT_EQ(Text(*main, "n4/n0/n4"), "最佳成绩：0米");
    EXPECT_EQ(Kept().language, "zh");
}

TEST_F(GameLanguageScreensTest, AMissingEnglishTextShowsTheChineseOneAndIsLoggedOnce) {
    // The overlay goes in front of the shipped assets, so its main.json hides the shipped English
    // one. It holds only "best", which leaves every other English text of that group missing,
    // "main.play" among them.
    testing_support::TempDir overlay;
    overlay.Write("Game/Lang/en/main.json", R"({"best": "Best: {n} m"})");
    engine().GetResources().AddRootFront(overlay.Path());
    parkour::ShowLanguage("en");
    log.ExpectError({"no text \"main.play\" in the language en: showing the zh text"});
    log.AllowError({"no text \"main.", "in the language en: showing the zh text"});  // the rest of the group
    BuildScene();
    auto main = mgr().showNextView<parkour::MainView>();
    engine().RunFrame();
    EXPECT_EQ(Text(*main, "n4/title"), "开始游戏");
    EXPECT_EQ(Text(*main, "n4/n0/n4"), "Best: 0 m");
    // Filling the screen again asks for the missing text a second time, which must not log a
    // second line.
    main->InitData();
    std::size_t lines = 0;
    // Each comparison adds 0 or 1, so this counts lines. The quotes in the search text keep a
    // longer key that starts the same way from matching.
    for (const auto& line : log.lines) lines += line.text.find("\"main.play\"") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

}  // namespace
