// The frame-rate counter.

#include <gmock/gmock.h>

#include "engine/debug_gui.h"
#include "engine/scene_object.h"
#include "engine_fixture.h"
#include "screens/frame_mgr.h"

namespace {

// Drives a frame counter through the engine and reads its public fields or the label it draws. The
// timing tests advance whole frames, or ticks and draws separately, to tell a count of drawings
// from a count of ticks. The label test swaps in a recording GUI and inspects what one frame left
// there.
class FrameMgrTest : public testing_support::EngineTest {};

TEST_F(FrameMgrTest, AtASteadySixtyFramesItShowsAboutSixtyRefreshedEveryHalfSecond) {
    auto counter = engine().CreateObject("Counter")->AddComponent<parkour::FrameMgr>();
    EXPECT_EQ(engine().GetClock().TargetFrameRate(), 120);

    // At 1/60 s a frame, 29 frames last about 0.483 s; the thirtieth completes the half second,
    // giving 30 / 0.5 = 60, and sets the count back to zero.
    engine().RunFrames(29);
    EXPECT_EQ(counter->fps, 0) << "the first value comes after half a second";
    engine().RunFrame();
    EXPECT_NEAR(counter->fps, 60, 0.5);
    EXPECT_EQ(counter->frames, 0);
    engine().RunFrames(15);
    EXPECT_EQ(counter->frames, 15);
    engine().RunFrames(15);
    EXPECT_NEAR(counter->fps, 60, 0.5);
}

TEST_F(FrameMgrTest, InAWindowItCountsTheFramesDrawnNotTheTicks) {
    // A window on a 30 Hz display: two ticks of 1/60 s, then one drawing, each frame.
    auto counter = engine().CreateObject("Counter")->AddComponent<parkour::FrameMgr>();
    engine().RunFrame();  // started
    // Thirty rounds of two ticks last one second and draw 30 times, so counting ticks would show
    // about 60 instead of 30.
    for (int frame = 0; frame < 30; ++frame) {
        engine().Tick();
        engine().Tick();
        engine().Draw(1);
    }
    EXPECT_NEAR(counter->fps, 30, 1.5);

    counter->Object().Destroy();
    engine().RunFrame();
    // Forty frames outlast the half-second interval, so a hook left behind would have come to a
    // refresh by then.
    engine().RunFrames(40);  // its hook went with it
}

TEST_F(FrameMgrTest, TheLabelUsesTheFieldsForItsStyleAndSitsAtItsFixedRectangle) {
    engine::RecordingDebugGui gui;
    engine().SetDebugGui(&gui);
    auto counter = engine().CreateObject("Counter")->AddComponent<parkour::FrameMgr>();
    counter->guiFontSize = 32;
    counter->textColor = {1, 0, 0, 1};
    counter->fps = 59.5f;
    counter->updateInterval = 100;  // keep the value set above
    engine().RunFrame();

    ASSERT_FALSE(gui.Labels().empty());
    const auto& label = gui.Labels().back();
    EXPECT_EQ(label.text, "59.5");
    EXPECT_EQ(label.style.fontSize, 32);
    EXPECT_EQ(label.style.textColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(label.rect.x, 400);
    EXPECT_EQ(label.rect.y, 300);
    EXPECT_EQ(label.rect.width, 500);
    EXPECT_EQ(label.rect.height, 300);
}

}  // namespace
