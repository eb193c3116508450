#pragma once

#include <optional>
#include <string_view>

namespace engine {

class Input;

/// Game-controller buttons, in the standard controller layout (south is the lowest face button).
enum class PadButton { South, East, West, North, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, Other };

/// The button's own key name ("pad-south", "pad-up", ...), so that a screen can tell the south
/// button from the d-pad's up; empty for Other.
std::string_view PadKeyName(PadButton button);

/// The keyboard key the button also presses: the d-pad as the arrow keys, south as "up" (jump),
/// start as "escape"; empty for the rest. Key bindings made for the keyboard thus work on a pad.
std::string_view PadKeyboardKey(PadButton button);

/// A button by its short name: south east west north back start up down left right.
std::optional<PadButton> PadButtonNamed(std::string_view name);

/// Queues a button's change on `input` under both of its names.
void QueuePadButton(Input& input, PadButton button, bool down);

}  // namespace engine
