#pragma once

#include <memory>

#include "run_screens_fixture.h"
#include "screens/key_bindings.h"
#include "screens/keyboard_play.h"
#include "screens/main_view.h"
#include "screens/pad_navigation.h"
#include "screens/settings_window.h"

namespace screens_testing {

/// The run screens with the keyboard, the controller's highlight and the key capture read each
/// frame in the game's order, and the settings pop-up a gear's click away.
class SettingsTest : public RunScreensTest {
  public:
    SettingsTest() {
        context().Single<parkour::KeyboardPlay>();
        context().Single<parkour::PadNavigation>();
        context().Single<parkour::KeyCapture>();
    }
    /// The pop-up opened from the main screen's gear, its open animation done.
    std::shared_ptr<parkour::SettingsWindow> OpenSettings() {
        BuildScene();
        auto main = mgr().showNextView<parkour::MainView>();
        engine().RunFrame();
        EXPECT_TRUE(Click(*main, "n30"));
        Seconds(0.5);
        auto window = mgr().FindWindow<parkour::SettingsWindow>();
        EXPECT_TRUE(window && window->IsShowing());
        return window;
    }
};

}  // namespace screens_testing
