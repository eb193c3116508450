// The settings pop-up: reached from the main screen's gear and the pause page; its steps and
// switches change the settings at once and keep them in the file.

#include <gmock/gmock.h>

#include "run_screens_fixture.h"
#include "screens/focus_pause.h"
#include "screens/game_settings.h"
#include "screens/main_view.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "screens/settings_window.h"
#include "ui/button.h"
#include "ui/ui_root.h"

namespace {

using parkour::GameSettingsStore;
using parkour::SettingsWindow;

// Each test builds the scene, opens a screen, clicks a gear and runs frames until the pop-up's
// animation is over, then looks the window up through Shown. The first test presses buttons by
// child name and compares the labels, the live settings in the store and the saved file. The
// fixture gives each test its own context and data folder, so nothing carries over between them.
class SettingsWindowTest : public screens_testing::RunScreensTest {
  public:
    std::shared_ptr<SettingsWindow> Shown() {
        auto window = mgr().FindWindow<SettingsWindow>();
        return window && window->IsShowing() ? window : nullptr;
    }
    // Calls the click listeners directly with no visibility check, unlike Click. The name must
    // belong to a child of the window, because the search result is dereferenced at once.
    void Press(SettingsWindow& window, const char* name, int times = 1) {
        for (int i = 0; i < times; ++i) window.SearchChild(name)->OnClick().Call();
    }
    std::string Label(SettingsWindow& window, const char* name) {
        if (auto* field = dynamic_cast<ui::TextField*>(window.SearchChild(name))) return field->Text();
        if (auto* button = dynamic_cast<ui::Button*>(window.SearchChild(name))) return button->Title();
        return "<none>";
    }
    const parkour::GameSettings& Settings() { return context().Single<GameSettingsStore>().Get(); }
};

TEST_F(SettingsWindowTest, TheMainScreensGearOpensItAndItsButtonsChangeAndKeepTheSettings) {
    BuildScene();
    auto main = mgr().showNextView<parkour::MainView>();
    engine().RunFrame();
    ASSERT_TRUE(Click(*main, "n30"));
    Seconds(0.5);
    auto window = Shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Label(*window, "n3"), "100%");
    EXPECT_EQ(Label(*window, "n7"), "关");

    // n1 lowers the music and n2 raises it, a tenth at a time: 1.0 falls to 0.7, climbs back to
    // 1.0 and stays there for the surplus presses, then falls to 0.6.
    Press(*window, "n1", 3);
    Press(*window, "n2", 15);
    Press(*window, "n1", 4);
    EXPECT_FLOAT_EQ(Settings().musicVolume, 0.6f) << "steps stop at 1 and do not drift";
    EXPECT_EQ(Label(*window, "n3"), "60%");
    Press(*window, "n4", 12);
    EXPECT_EQ(Settings().effectVolume, 0.0f);
    EXPECT_EQ(Label(*window, "n6"), "0%");
    Press(*window, "n7");
    EXPECT_TRUE(Settings().mute);
    EXPECT_EQ(context().Single<ui::UiRoot>().SoundVolume(), 0.0f);
    EXPECT_EQ(Label(*window, "n7"), "开");

    bool asked = false;
    context().Single<GameSettingsStore>().setFullscreen = [&](bool on) { asked = on; };
    Press(*window, "n8");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Settings().fullscreen);

    // Reads the file into a separate object, so equality proves the values reached the disk and
    // not just the store.
    auto kept = parkour::LoadGameSettings(GameSettingsStore::PathIn(data->Path()), engine().GetLog());
    EXPECT_EQ(kept, Settings()) << "every change is in the file";

    Press(*window, "n0");
    Seconds(0.5);
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(SettingsWindowTest, ThePausePageHasAGearAndTheRunStaysPausedBehindIt) {
    BuildScene();
    mgr().showNextView<parkour::ParkourView>();
    engine().RunFrame();
    context().Single<parkour::FocusPause>().OnWindowChange(parkour::WindowChange::FocusLost);
    auto result = mgr().findView<parkour::ParkourFailView>();
    ASSERT_TRUE(Click(*result, "n40"));
    Seconds(1);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_FALSE(gameMgr().isStart);

    // Switching the page by hand takes the gear off screen, which makes Click refuse it.
    result->controller->SetSelectedIndex(parkour::ParkourFailView::PAGE_FAIL);
    EXPECT_FALSE(Click(*result, "n40")) << "on the pause page only";
}

}  // namespace
