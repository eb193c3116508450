// The game controller as keys: buttons and the left stick, fed as SDL reports them.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/pad_input.h"
#include "window_fixture.h"

namespace {

using backend::PadButton;

// South and the d-pad's up share the key "up", and an empty key stands for a button that does
// nothing in the game.
TEST(PadMapping, TheDpadIsTheArrowsSouthJumpsStartPausesTheRestIsNothing) {
    const std::pair<PadButton, std::string_view> cases[] = {
        {PadButton::DpadLeft, "left"}, {PadButton::DpadRight, "right"}, {PadButton::DpadUp, "up"},
        {PadButton::DpadDown, "down"}, {PadButton::South, "up"},        {PadButton::Start, "escape"},
        {PadButton::East, ""},         {PadButton::Back, ""},           {PadButton::Other, ""},
    };
    // The button's number is printed on failure, because several cases expect the same key.
    for (const auto& [button, key] : cases) EXPECT_EQ(backend::PadButtonKey(button), key) << static_cast<int>(button);
}

TEST(PadMapping, EveryButtonHasItsOwnNameSoSouthIsNotTheDpadsUp) {
    const std::pair<PadButton, std::string_view> cases[] = {
        {PadButton::South, "pad-south"}, {PadButton::East, "pad-east"},   {PadButton::West, "pad-west"},
        {PadButton::North, "pad-north"}, {PadButton::Back, "pad-back"},   {PadButton::Start, "pad-start"},
        {PadButton::DpadUp, "pad-up"},   {PadButton::DpadDown, "pad-down"}, {PadButton::DpadLeft, "pad-left"},
        {PadButton::DpadRight, "pad-right"},
    };
    for (const auto& [button, name] : cases) {
        EXPECT_EQ(engine::PadKeyName(button), name);
        // Goes back from name to button. The prefix "pad-" is four characters long, so "pad-south"
        // is looked up as "south".
        EXPECT_EQ(engine::PadButtonNamed(name.substr(4)), button) << "the driver's word for it";
    }
    EXPECT_EQ(engine::PadKeyName(PadButton::Other), "");
    // An unknown word gives no button at all, not PadButton::Other.
    EXPECT_EQ(engine::PadButtonNamed("jump"), std::nullopt);
}

TEST(PadMapping, TheStickPressesPastTheThresholdAndReleasesOnlyNearTheMiddle) {
    backend::PadStick stick;
    std::vector<std::string> keys;
    auto record = [&](std::string_view key, bool down) {
        std::string line = down ? "+" : "-";
        line.append(key);
        keys.push_back(std::move(line));
    };
    // -15999 is too weak and -16000 presses left. It stays pressed through -9000 and is released
    // at -7999; right likewise survives 9000 and ends at 0, and the second 0 adds nothing. The
    // last step, from -32768 to 32767, must release left before it presses right.
    for (int x : {0, -15999, -16000, -20000, -9000, -12000, -7999, 32767, 15000, 9000, 0, 0, -32768, 32767})
        stick.Move(x, record);
    EXPECT_THAT(keys, testing::ElementsAre("+left", "-left", "+right", "-right", "+left", "-left", "+right"));
}

class GamepadWindow : public backend_test::WindowTest {};

TEST_F(GamepadWindow, ControllerEventsReachTheGameAsKeysForOneFrameAndHeldUntilReleased) {
    auto& input = context().Single<engine::Input>();
    // Fed events are taken up by the next RunFrame, so the keys are read after it.
    window->FeedPadButton(PadButton::South, true);
    window->FeedPadStick(-30000);
    ASSERT_TRUE(window->RunFrame());
    EXPECT_TRUE(input.KeyPressed("up"));
    EXPECT_TRUE(input.KeyPressed("left"));
    // Nothing new is fed here: the press has to be over after one frame while the stick's key
    // stays held.
    ASSERT_TRUE(window->RunFrame());
    EXPECT_FALSE(input.KeyPressed("up")) << "one press, one jump";
    EXPECT_TRUE(input.KeyHeld("left"));
    // Both releases and a new press go into the same frame, and none of them may be lost.
    window->FeedPadButton(PadButton::South, false);
    window->FeedPadStick(0);
    window->FeedPadButton(PadButton::Start, true);
    ASSERT_TRUE(window->RunFrame());
    EXPECT_FALSE(input.KeyHeld("left"));
    EXPECT_FALSE(input.KeyHeld("up"));
    EXPECT_TRUE(input.KeyPressed("escape"));
}

TEST_F(GamepadWindow, ScreensTellTheSouthButtonFromTheDpadAndTheStickIsTheDpadsSides) {
    auto& input = context().Single<engine::Input>();
    window->FeedPadButton(PadButton::South, true);
    ASSERT_TRUE(window->RunFrame());
    EXPECT_TRUE(input.KeyPressed("pad-south"));
    // Both buttons mean "up" to the game, so only the pad names can tell a screen which one was
    // used.
    EXPECT_FALSE(input.KeyPressed("pad-up"));
    // South's release and the d-pad's press arrive in one frame and concern the same key, "up".
    // The release must not cancel the press.
    window->FeedPadButton(PadButton::South, false);
    window->FeedPadButton(PadButton::DpadUp, true);
    ASSERT_TRUE(window->RunFrame());
    // A second frame moves past the press itself, so what is checked is a button that stays down.
    ASSERT_TRUE(window->RunFrame());
    EXPECT_TRUE(input.KeyHeld("pad-up"));
    EXPECT_TRUE(input.KeyHeld("up")) << "the run's jump key too";
    EXPECT_FALSE(input.KeyHeld("pad-south"));
    window->FeedPadButton(PadButton::DpadUp, false);
    // Past the threshold the stick gives both the game's key and the d-pad's name for that side.
    window->FeedPadStick(32767);
    ASSERT_TRUE(window->RunFrame());
    EXPECT_TRUE(input.KeyPressed("pad-right"));
    EXPECT_TRUE(input.KeyPressed("right"));
    window->FeedPadStick(0);
    ASSERT_TRUE(window->RunFrame());
    EXPECT_FALSE(input.KeyHeld("pad-right"));
}

}  // namespace
