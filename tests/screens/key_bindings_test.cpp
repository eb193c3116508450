// Rebinding the run's keys and controller buttons in the settings pop-up: a key is taken by
// pressing it, one that another action has (or the window keeps) is refused and said, a reset
// brings the defaults back, and a controller button acts only through its own bindings.

#include <gmock/gmock.h>

#include "engine/input.h"
#include "engine/pad_input.h"
#include "screens/game_settings.h"
#include "screens/key_bindings.h"
#include "screens/settings_window.h"
#include "settings_fixture.h"
#include "ui/button.h"
#include "ui/focus_navigator.h"
#include "ui/text_catalogue.h"

namespace {

using parkour::GameSettings;
using parkour::GameSettingsStore;
using parkour::SettingsWindow;
namespace key_bindings = parkour::key_bindings;

class KeyBindingsTest : public screens_testing::SettingsTest {
  public:
    std::shared_ptr<SettingsWindow> OpenKeysTab() {
        auto window = OpenSettings();
        window->ShowPage(SettingsWindow::PAGE_KEYS);
        return window;
    }
    void Press(SettingsWindow& window, const std::string& name) { window.SearchChild(name)->OnClick().Call(); }
    /// A key down in one frame and up in the next.
    void Key(const std::string& name) {
        input().QueueKey(name, true);
        engine().RunFrame();
        input().QueueKey(name, false);
        engine().RunFrame();
    }
    void Pad(engine::PadButton button) {
        engine::QueuePadButton(input(), button, true);
        engine().RunFrame();
        engine::QueuePadButton(input(), button, false);
        engine().RunFrame();
    }
    std::string Title(SettingsWindow& window, const std::string& name) {
        return dynamic_cast<ui::Button*>(window.SearchChild(name))->Title();
    }
    std::string Note(SettingsWindow& window) { return dynamic_cast<ui::TextField*>(window.SearchChild("k_note"))->Text(); }
    engine::Input& input() { return context().Single<engine::Input>(); }
    const GameSettings& Settings() { return context().Single<GameSettingsStore>().Get(); }
};

TEST_F(KeyBindingsTest, AKeyIsTakenByPressingItAndOneInUseOrKeptByTheWindowIsRefusedAndSaid) {
    auto window = OpenKeysTab();
    EXPECT_EQ(Title(*window, "kb_left"), "← / A");
    EXPECT_EQ(Title(*window, "kp_jump"), "A / 十字↑");

    Press(*window, "kb_jump");
    EXPECT_EQ(Title(*window, "kb_jump"), "请按键");
    EXPECT_EQ(Note(*window), "请按下“跳跃”的新按键，再点一次取消");
    engine().RunFrames(5);
    EXPECT_EQ(Settings().keys.at("jump"), (std::vector<std::string>{"up", "w"})) << "nothing taken before a press";
    Key("space");
    EXPECT_EQ(Settings().keys.at("jump"), std::vector<std::string>{"space"});
    EXPECT_EQ(Title(*window, "kb_jump"), "空格");
    EXPECT_EQ(Note(*window), "“跳跃”已改为 空格");

    struct Refusal {
        const char* key;
        const char* note;
    } refusals[] = {
        {"d", "D 已用于“向右”，请换一个"},
        {"escape", "Esc 已用于“暂停”，请换一个"},  // and the pop-up stays: the key was for binding
        {"f11", "F11 留作窗口功能，请换一个"},
    };
    for (const auto& r : refusals) {
        Press(*window, "kb_left");
        Key(r.key);
        EXPECT_EQ(Note(*window), r.note) << r.key;
        EXPECT_EQ(Settings().keys.at("left"), (std::vector<std::string>{"left", "a"})) << r.key;
        EXPECT_EQ(Title(*window, "kb_left"), "← / A") << "waiting no more";
    }
    EXPECT_TRUE(window->IsShowing());

    Press(*window, "kb_right");
    Press(*window, "kb_right");  // again: no longer waiting
    Key("k");
    EXPECT_EQ(Settings().keys.at("right"), (std::vector<std::string>{"right", "d"}));

    auto kept = parkour::LoadGameSettings(GameSettingsStore::PathIn(data->Path()), engine().GetLog());
    EXPECT_EQ(kept.keys, Settings().keys) << "kept in the file";
    Press(*window, "k_reset");
    EXPECT_EQ(Settings().keys, GameSettings::DefaultKeys());
    EXPECT_EQ(Settings().padKeys, GameSettings::DefaultPadKeys());
    EXPECT_EQ(Note(*window), "已恢复默认按键");
}

// Through the controller alone: the highlight to the jump's button, south to wait (that press
// itself is not taken), north to bind; the highlight stands still meanwhile.
TEST_F(KeyBindingsTest, AControllerButtonIsBoundWithTheControllerAndActsOnlyThroughItsBinding) {
    auto window = OpenKeysTab();
    auto& navigator = context().Single<ui::FocusNavigator>();
    while (navigator.Current() == nullptr || navigator.Current()->Name() != "kp_jump") Pad(engine::PadButton::DpadDown);
    Pad(engine::PadButton::South);
    EXPECT_EQ(Title(*window, "kp_jump"), "请按手柄键");
    EXPECT_EQ(Settings().padKeys.at("jump"), (std::vector<std::string>{"pad-south", "pad-up"}));
    Key("j");  // a keyboard key is no controller button
    EXPECT_EQ(Title(*window, "kp_jump"), "请按手柄键");
    Pad(engine::PadButton::North);
    EXPECT_EQ(Settings().padKeys.at("jump"), std::vector<std::string>{"pad-north"});
    EXPECT_EQ(navigator.Current()->Name(), "kp_jump");

    // The south button's keyboard echo ("up") no longer jumps; the north button does, and the
    // keyboard's own up still does.
    auto& in = input();
    auto pressedJump = [&](auto press) {
        press(true);
        engine().RunFrame();
        const bool jumped = key_bindings::ActionPressed(in, Settings(), "jump");
        press(false);
        engine().RunFrame();
        return jumped;
    };
    EXPECT_FALSE(pressedJump([&](bool d) { engine::QueuePadButton(in, engine::PadButton::South, d); }));
    EXPECT_TRUE(pressedJump([&](bool d) { engine::QueuePadButton(in, engine::PadButton::North, d); }));
    EXPECT_TRUE(pressedJump([&](bool d) { in.QueueKey("up", d); }));
}

TEST_F(KeyBindingsTest, KeysAndButtonsAreNamedAsOnTheirCapsInTheLanguageShown) {
    const std::pair<const char*, const char*> cases[] = {
        {"left", "←"}, {"a", "A"}, {"escape", "Esc"}, {"space", "空格"}, {"f5", "F5"},
        {"keypad 4", "Keypad 4"}, {"pad-south", "A"}, {"pad-up", "十字↑"}, {"pad-start", "Start"},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(key_bindings::KeyLabel(key), label) << key;
    ASSERT_TRUE(context().Single<ui::TextCatalogue>().SetLanguage("en"));
    EXPECT_EQ(key_bindings::KeyLabel("space"), "Space");
    EXPECT_EQ(key_bindings::KeyLabel("pad-left"), "D-pad←");
}

}  // namespace
