/*
 * Queues pointer, touch and key events on the engine's Input, runs frames, and checks what each
 * frame made of them. A probe component records the input state from inside its own update, so a
 * test can compare a whole sequence of frames afterwards; touch phases are read from Input between
 * frames instead. The rule behind most cases is that a press and a release queued together are
 * spread over two frames. The last fixture sends its input through script commands, which run the
 * frames themselves.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "driver/media_commands.h"
#include "driver/script_driver.h"
#include "engine/input.h"
#include "engine_fixture.h"

namespace {

using engine::Input;
using engine::TouchPhase;
using testing_support::EngineTest;

/// What every frame's per-frame hook saw of the input, one entry per frame.
class InputProbe : public engine::Component {
public:
    struct Seen {
        bool down, up, held;
        glm::vec2 position;
        bool keyHeld, keyPressed, keyReleased;
    };
    std::vector<Seen> frames;
    std::string key = "w";

protected:
    // Polls from inside the frame because the down, up, pressed and released flags last for one
    // frame; read after RunFrames(3), they would show just the last of the three.
    void OnUpdate() override {
        const auto& in = engine::AppContext::Current().Single<Input>();
        frames.push_back({in.PointerDown(), in.PointerUp(), in.PointerHeld(), in.PointerPosition(), in.KeyHeld(key),
                          in.KeyPressed(key), in.KeyReleased(key)});
    }
};

class InputTest : public EngineTest {
protected:
    Input& input() { return context().Single<Input>(); }
    // Created with the fixture, before the test body runs, so frames[0] is the first frame a test
    // runs.
    std::shared_ptr<InputProbe> probe = engine().CreateObject("probe")->AddComponent<InputProbe>();

    // Gives a list and not a single phase, so an absent touch shows as empty and one reported
    // twice as two entries.
    std::vector<TouchPhase> PhasesOf(int id) {
        std::vector<TouchPhase> phases;
        for (const auto& t : input().Touches()) {
            if (t.id == id) phases.push_back(t.phase);
        }
        return phases;
    }
};

TEST_F(InputTest, AClickShorterThanAFrameIsDownInOneFrameAndUpInTheNext) {
    // Both events are queued before any frame runs. Applied together they would leave the pointer
    // up by the time the probe polls, and the click would be lost; so the up waits for frame 1 and
    // takes its position with it.
    input().QueuePointerDown({10, 20});
    input().QueuePointerUp({12, 24});
    engine().RunFrames(3);

    ASSERT_EQ(probe->frames.size(), 3u);
    const auto& f = probe->frames;
    EXPECT_TRUE(f[0].down && f[0].held && !f[0].up);
    EXPECT_EQ(f[0].position, glm::vec2(10, 20));
    EXPECT_TRUE(!f[1].down && !f[1].held && f[1].up);
    EXPECT_EQ(f[1].position, glm::vec2(12, 24));
    EXPECT_TRUE(!f[2].down && !f[2].held && !f[2].up);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndStrayEventsAreIgnored) {
    input().QueueTouch(1, TouchPhase::Ended, {5, 5});  // never began: lost outside the window
    input().QueueTouch(1, TouchPhase::Moved, {5, 5});
    engine().RunFrame();
    EXPECT_TRUE(input().Touches().empty());

    input().QueueTouch(1, TouchPhase::Began, {0, 0});
    input().QueueTouch(1, TouchPhase::Moved, {3, 0});  // still Began in its first frame
    engine().RunFrame();
    EXPECT_THAT(PhasesOf(1), testing::ElementsAre(TouchPhase::Began));
    EXPECT_EQ(input().Touches().front().position, glm::vec2(3, 0));
    EXPECT_FALSE(input().PointerHeld()) << "touch 1 is not the primary pointer";

    engine().RunFrame();
    EXPECT_THAT(PhasesOf(1), testing::ElementsAre(TouchPhase::Stationary));
    input().QueueTouch(1, TouchPhase::Moved, {4, 1});
    // No up is queued for this pointer in the rest of the test, which is why PointerHeld is still
    // true at the end.
    input().QueuePointerDown({50, 60});
    engine().RunFrame();
    EXPECT_THAT(PhasesOf(1), testing::ElementsAre(TouchPhase::Moved));
    ASSERT_EQ(input().Touches().size(), 2u);
    EXPECT_EQ(input().Touches().front().id, Input::kPrimary) << "touches come in order of id";

    input().QueueTouch(1, TouchPhase::Ended, {4, 1});
    input().QueueTouch(1, TouchPhase::Began, {9, 9});  // a new touch of the same id: next frame
    engine().RunFrame();
    EXPECT_THAT(PhasesOf(1), testing::ElementsAre(TouchPhase::Ended));
    engine().RunFrame();
    EXPECT_THAT(PhasesOf(1), testing::ElementsAre(TouchPhase::Began));
    EXPECT_TRUE(input().PointerHeld());
}

TEST_F(InputTest, KeysAreHeldUntilReleasedAndPressedOnlyInTheirFirstFrame) {
    // Upper and lower case name one key: the probe asks for "w" and sees this press.
    input().QueueKey("W", true);
    input().QueueKey("w", true);  // repeat of a held key: nothing new
    engine().RunFrames(3);
    input().QueueKey("w", false);
    input().QueueKey("W", true);  // pressed again right after: waits a frame
    engine().RunFrames(2);

    const auto& f = probe->frames;
    ASSERT_EQ(f.size(), 5u);
    // Frames 0 to 2 follow the first press. Frame 3 takes the release, and the press queued right
    // behind it counts as a new one in frame 4.
    const bool held[] = {true, true, true, false, true};
    const bool pressed[] = {true, false, false, false, true};
    const bool released[] = {false, false, false, true, false};
    for (std::size_t i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i].keyHeld, held[i]);
        EXPECT_EQ(f[i].keyPressed, pressed[i]);
        EXPECT_EQ(f[i].keyReleased, released[i]);
    }
}

class InputDriverTest : public InputTest {
protected:
    std::ostringstream out;
    driver::ScriptDriver driver{engine(), out};
    driver::MediaCommands media{driver, context()};

    // Returns the driver's result: 0 when the script ran through, 2 when a command was refused.
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }
};

TEST_F(InputDriverTest, KeyHoldsForThatMuchGameTimeThenReleases) {
    ASSERT_EQ(Run("key W 0.5\n"), 0);  // 30 frames of 1/60 s

    const auto& f = probe->frames;
    ASSERT_EQ(f.size(), 31u);
    int heldFrames = 0;
    for (const auto& seen : f) heldFrames += seen.keyHeld;
    EXPECT_EQ(heldFrames, 30);
    EXPECT_TRUE(f.front().keyPressed);
    for (std::size_t i = 1; i < f.size(); ++i) EXPECT_FALSE(f[i].keyPressed) << i;
    EXPECT_TRUE(f.back().keyReleased && !f.back().keyHeld);
}

TEST_F(InputDriverTest, TouchIsDownAtThatPixelInOneFrameAndUpInTheNext) {
    ASSERT_EQ(Run("touch 360 1200\nkey space 0\n"), 0);

    const auto& f = probe->frames;
    ASSERT_EQ(f.size(), 4u);  // touch: 2 frames; a zero-length key: held one frame, released in the next
    EXPECT_TRUE(f[0].down && f[0].held);
    EXPECT_EQ(f[0].position, glm::vec2(360, 1200));
    EXPECT_TRUE(f[1].up && !f[1].held);
}

TEST_F(InputDriverTest, BadArgumentsAreScriptErrors) {
    // Too few, non-numeric and too many arguments, then a missing, negative and NaN duration, then
    // a control character as the key. NaN has a case of its own because a plain "less than 0" test
    // is false for it.
    const char* scripts[] = {"touch 1\n", "touch a 2\n", "touch 1 2 3\n", "key w\n", "key w -1\n", "key w nan\n",
                             "key \x01 1\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // Emptied each round, so the error found below belongs to this script.
        out.str("");
        EXPECT_EQ(Run(script), 2);
        EXPECT_THAT(out.str(), testing::HasSubstr("\"kind\":\"error\""));
    }
    EXPECT_TRUE(probe->frames.empty()) << "a refused command runs no frame";
}

}  // namespace
