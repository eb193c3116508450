// The access options of the settings pop-up acting on the game: the slower game's clock,
// reduced motion, the colour-safe marks, playing on past a focus loss; and the controller's
// highlight reaching every option on every tab.

#include <gmock/gmock.h>

#include <set>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/pad_input.h"
#include "frame/presentation_prefs.h"
#include "run/camera_mgr.h"
#include "screens/focus_pause.h"
#include "screens/game_settings.h"
#include "screens/parkour_fail_view.h"
#include "screens/parkour_view.h"
#include "screens/settings_window.h"
#include "settings_fixture.h"
#include "ui/button.h"
#include "ui/focus_navigator.h"
#include "ui/page_controller.h"

namespace {

using parkour::GameSettings;
using parkour::GameSettingsStore;
using parkour::ParkourFailView;
using parkour::ParkourView;
using parkour::SettingsWindow;

class AccessOptionsTest : public screens_testing::SettingsTest {
  public:
    void Change(void (*edit)(GameSettings&)) {
        auto& store = context().Single<GameSettingsStore>();
        GameSettings s = store.Get();
        edit(s);
        store.Set(s);
    }
    std::shared_ptr<ParkourView> Run() {
        BuildScene();
        auto view = mgr().showNextView<ParkourView>();
        engine().RunFrame();
        return view;
    }
    /// Frames until `done` holds, at most `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            engine().RunFrame();
            if (done()) return frames;
        }
        return -1;
    }
};

// Everything of the run slows alike at 70 %: the road and distance, a jump, a lane change and a
// power-up's seconds; the run ends as any run does, and its result says how it was played.
TEST_F(AccessOptionsTest, TheSlowerGameRunsTheWholeRunAtItsClockAndTheResultSaysSo) {
    Run();
    // A slow road, so that no hazard comes near while the runner moves about.
    gameMgr().speed = 1;
    auto role = runner();
    ASSERT_NE(role, nullptr);
    // Frames of one lane change, one jump and the road's travel, at the clock the run has now.
    auto measure = [&] {
        struct {
            int lane, jump;
            float distance;
        } m{};
        const float before = gameMgr().dis;
        engine().RunFrames(10);
        m.distance = gameMgr().dis - before;
        role->RoleRight();
        m.lane = FramesUntil([&] { return !role->isRight; });
        role->RoleLeft();
        FramesUntil([&] { return !role->isLeft && role->canMove; });
        role->RoleJump();
        m.jump = FramesUntil([&] { return role->canJump; });
        return m;
    };
    const auto normal = measure();
    Change([](GameSettings& s) { s.runSpeed = 70; });  // from the pause page, say: at once
    engine().RunFrame();
    EXPECT_FLOAT_EQ(engine().GetClock().TimeScale(), 0.7f);
    const auto slower = measure();
    EXPECT_NEAR(slower.distance, normal.distance * 0.7f, normal.distance * 0.02f);
    EXPECT_NEAR(slower.lane, normal.lane / 0.7, 1.5);
    EXPECT_NEAR(slower.jump, normal.jump / 0.7, 1.5);

    role->OnMagnet();
    const int full = role->canMagnet;
    Seconds(1.2);
    EXPECT_EQ(role->canMagnet, full) << "a power-up second lasts 1 / 0.7 of a real one";
    Seconds(0.3);
    EXPECT_EQ(role->canMagnet, full - 1);

    gameMgr().dis = 120;  // as far as a long slower run goes
    gameMgr().GameFail();
    EXPECT_EQ(engine().GetClock().TimeScale(), 1.0) << "off the run the clock is normal again";
    Seconds(1);
    auto result = mgr().findView<ParkourFailView>();
    ASSERT_TRUE(result && result->IsShown());
    auto* note = Child<ui::TextField>(*result, "slower");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->VisibleInTree());
    EXPECT_EQ(note->Text(), "本局以 70% 速度进行");

    const int distance = result->info.distance;
    ASSERT_EQ(distance, 120);
    ASSERT_TRUE(Click(*result, "n31"));  // no revival
    Seconds(1);
    ASSERT_TRUE(Click(*result, "n32"));  // collect
    Seconds(1);
    EXPECT_EQ(parkour::GameData::Instance().Save().maxDistance, distance) << "it counts as any run";

    Change([](GameSettings& s) { s.runSpeed = 100; });
    Run();
    gameMgr().GameFail();
    Seconds(1);
    EXPECT_FALSE(Child<ui::TextField>(*result, "slower")->VisibleInTree()) << "a normal run says nothing";
}

TEST_F(AccessOptionsTest, ReducedMotionLeavesOutTheSpeedStreaksAndThePopUpsSwell) {
    Run();
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto cameraMgr = camera->Object().GetComponent<parkour::CameraMgr>();
    ASSERT_NE(cameraMgr, nullptr);
    auto streaks = cameraMgr->fx;
    ASSERT_NE(streaks, nullptr);
    runner()->OnInvincible();
    engine().RunFrame();
    EXPECT_TRUE(streaks->ActiveSelf());
    Change([](GameSettings& s) { s.reducedMotion = true; });
    EXPECT_TRUE(parkour::ReducedMotion()) << "the one query every moving thing asks";
    engine().RunFrame();
    EXPECT_FALSE(streaks->ActiveSelf());

    // The pause page opens without growing past its size: a fade only.
    context().Single<parkour::FocusPause>().OnWindowChange(parkour::WindowChange::FocusLost);
    auto result = mgr().findView<ParkourFailView>();
    ASSERT_NE(result, nullptr);
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_FLOAT_EQ(result->ui->Scale().x, 1) << frame;
        engine().RunFrame();
    }
}

TEST_F(AccessOptionsTest, TheColourSafeOptionMarksEveryHazardAndSwapsThePowerUpPictures) {
    Run();
    for (const char* hazard : {"Game/Scene1/Prefabs/ob1", "Game/Scene1/Prefabs/ob3", "Game/Scene1/Prefabs/M1014"}) {
        auto object = engine().GetTemplates().Instantiate(hazard);
        ASSERT_NE(object, nullptr) << hazard;
        engine().RunFrame();
        auto* mark = object->FindChild("mark");
        ASSERT_NE(mark, nullptr) << hazard;
        EXPECT_FALSE(mark->ActiveSelf()) << hazard;
        Change([](GameSettings& s) { s.colourSafe = true; });
        engine().RunFrame();
        EXPECT_TRUE(mark->ActiveSelf()) << hazard;
        Change([](GameSettings& s) { s.colourSafe = false; });
    }

    auto view = mgr().findView<ParkourView>();
    runner()->OnMagnet();
    engine().RunFrame();
    auto* icon = Child<ui::Image>(*view, "powers/magnet/icon");
    auto* ring = Child<ui::Loader>(*view, "powers/magnet/ring");
    ASSERT_TRUE(icon && ring);
    EXPECT_EQ(icon->Url(), "Game/UI/Parkour/power_magnet");
    Change([](GameSettings& s) { s.colourSafe = true; });
    engine().RunFrame();
    EXPECT_EQ(icon->Url(), "Game/UI/Parkour/power_magnet_safe");
    EXPECT_THAT(ring->Url(), testing::StartsWith("Game/UI/Parkour/ring_safe_"));
}

TEST_F(AccessOptionsTest, WithoutPauseOnFocusLossTheRunGoesOnBehindOtherWindows) {
    Run();
    Change([](GameSettings& s) { s.pauseOnFocusLoss = false; });
    auto& pause = context().Single<parkour::FocusPause>();
    EXPECT_FALSE(pause.OnWindowChange(parkour::WindowChange::FocusLost));
    EXPECT_FALSE(pause.OnWindowChange(parkour::WindowChange::Minimised));
    EXPECT_TRUE(gameMgr().isStart);
    Change([](GameSettings& s) { s.pauseOnFocusLoss = true; });
    EXPECT_TRUE(pause.OnWindowChange(parkour::WindowChange::FocusLost));
}

// The highlight walks each tab's buttons, every option among them, and the south button works
// them; the keyboard walks and presses them too, and its Escape closes the pop-up as elsewhere.
TEST_F(AccessOptionsTest, TheControllerAndTheKeyboardReachEveryOptionOnEveryTab) {
    auto window = OpenSettings();
    ASSERT_NE(window, nullptr);
    auto& navigator = context().Single<ui::FocusNavigator>();
    auto& input = context().Single<engine::Input>();
    auto press = [&](engine::PadButton button) {
        engine::QueuePadButton(input, button, true);
        engine().RunFrame();
        engine::QueuePadButton(input, button, false);
        engine().RunFrame();
    };
    const std::vector<std::set<std::string>> tabs = {
        {"n0", "t0", "t1", "t2", "n1", "n2", "n4", "n5", "n7", "n8", "n10"},
        {"n0", "t0", "t1", "t2", "a2", "a4", "a6", "a8", "a10", "a12"},
        {"n0", "t0", "t1", "t2", "kb_left", "kp_left", "kb_right", "kp_right", "kb_jump", "kp_jump", "kb_pause",
         "kp_pause", "k_reset"},
    };
    const std::string tabButtons[] = {"t0", "t1", "t2"};
    for (int tab = 0; tab < 3; ++tab) {
        // Down through the pop-up to the tab's button, then south.
        while (navigator.Current() == nullptr || navigator.Current()->Name() != tabButtons[tab]) {
            press(engine::PadButton::DpadDown);
        }
        press(engine::PadButton::South);
        std::set<std::string> walked;
        for (std::size_t i = 0; i < tabs[tab].size(); ++i) {
            walked.insert(navigator.Current()->Name());
            press(engine::PadButton::DpadDown);
        }
        EXPECT_EQ(walked, tabs[tab]) << "tab " << tab;
    }

    // On the access tab, south on the speed's button steps it.
    while (navigator.Current()->Name() != "t1") press(engine::PadButton::DpadDown);
    press(engine::PadButton::South);
    while (navigator.Current()->Name() != "a6") press(engine::PadButton::DpadDown);
    press(engine::PadButton::South);
    EXPECT_EQ(context().Single<GameSettingsStore>().Get().runSpeed, 85);
    press(engine::PadButton::South);
    press(engine::PadButton::South);
    EXPECT_EQ(context().Single<GameSettingsStore>().Get().runSpeed, 100) << "round again";

    // The keyboard walks the same way: Tab and the arrows, Enter to press.
    auto key = [&](const char* name) {
        input.QueueKey(name, true);
        engine().RunFrame();
        input.QueueKey(name, false);
        engine().RunFrame();
    };
    for (int i = 0; i < 20 && navigator.Current()->Name() != "a10"; ++i) key(i % 2 ? "tab" : "down");
    ASSERT_EQ(navigator.Current()->Name(), "a10");
    key("return");
    EXPECT_FALSE(context().Single<GameSettingsStore>().Get().pauseOnFocusLoss);
    key("up");
    EXPECT_EQ(navigator.Current()->Name(), "a8");

    input.QueueKey("escape", true);
    engine().RunFrame();
    input.QueueKey("escape", false);
    Seconds(0.5);
    EXPECT_FALSE(window->IsShowing());
}

}  // namespace
