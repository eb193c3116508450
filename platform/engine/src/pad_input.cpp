/*
 * Turns gamepad buttons into named key events on the Input queue, so a pad press arrives the same
 * way as a keyboard press. A button can yield two events: one under its own pad name and one under
 * the keyboard key it stands in for. A separate table maps plain words back to buttons, and those
 * words lack the "pad-" prefix of the queued names.
 */
#include "engine/pad_input.h"

#include <array>
#include <utility>

#include "engine/input.h"

namespace engine {

namespace {
constexpr std::array<std::pair<PadButton, std::string_view>, 10> kNames{{
    {PadButton::South, "south"},
    {PadButton::East, "east"},
    {PadButton::West, "west"},
    {PadButton::North, "north"},
    {PadButton::Back, "back"},
    {PadButton::Start, "start"},
    {PadButton::DpadUp, "up"},
    {PadButton::DpadDown, "down"},
    {PadButton::DpadLeft, "left"},
    {PadButton::DpadRight, "right"},
}};
}  // namespace

std::string_view PadKeyName(PadButton button) {
    switch (button) {
        case PadButton::South: return "pad-south";
        case PadButton::East: return "pad-east";
        case PadButton::West: return "pad-west";
        case PadButton::North: return "pad-north";
        case PadButton::Back: return "pad-back";
        case PadButton::Start: return "pad-start";
        case PadButton::DpadUp: return "pad-up";
        case PadButton::DpadDown: return "pad-down";
        case PadButton::DpadLeft: return "pad-left";
        case PadButton::DpadRight: return "pad-right";
        case PadButton::Other: break;
    }
    // Other, or a value outside the enum, gives an empty view, which QueuePadButton takes as
    // nothing to queue.
    return {};
}

// South shares "up" with DpadUp. Buttons without a keyboard counterpart, such as East, give an
// empty view.
std::string_view PadKeyboardKey(PadButton button) {
    switch (button) {
        case PadButton::DpadLeft: return "left";
        case PadButton::DpadRight: return "right";
        case PadButton::DpadUp: return "up";
        case PadButton::DpadDown: return "down";
        case PadButton::South: return "up";
        case PadButton::Start: return "escape";
        default: return {};
    }
}

// The match is exact and case-sensitive: "south" finds South, while "pad-south" gives nullopt.
std::optional<PadButton> PadButtonNamed(std::string_view name) {
    for (const auto& [button, word] : kNames) {
        if (word == name) return button;
    }
    return std::nullopt;
}

void QueuePadButton(Input& input, PadButton button, bool down) {
    // Press and release take the same path, so South down queues "pad-south" and then "up", both
    // with down true.
    if (const auto own = PadKeyName(button); !own.empty()) input.QueueKey(own, down);
    if (const auto key = PadKeyboardKey(button); !key.empty()) input.QueueKey(key, down);
}

}  // namespace engine
