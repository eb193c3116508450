/*
 * Tells which bound action went down in a frame, changes the bindings, names keys for display and
 * captures the next press for a rebinding. Keyboard keys and controller buttons arrive through the
 * same input as plain names, told apart by the "pad-" prefix, and presses that merely echo a
 * button are filtered out. KeyCapture polls PressedKey from a frame hook and hands the name to its
 * callback; it binds nothing itself, as checking and storing a key is left to Bind.
 */
#include "screens/key_bindings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/texts.h"
#include "engine/app_context.h"
#include "engine/input.h"
#include "engine/pad_input.h"
#include "screens/game_settings.h"

namespace parkour {

namespace key_bindings {

namespace {

constexpr std::string_view kPadPrefix = "pad-";

constexpr std::array kPadButtons = {engine::PadButton::South,    engine::PadButton::East,     engine::PadButton::West,
                                    engine::PadButton::North,    engine::PadButton::Back,     engine::PadButton::Start,
                                    engine::PadButton::DpadUp,   engine::PadButton::DpadDown, engine::PadButton::DpadLeft,
                                    engine::PadButton::DpadRight};

bool IsPadKey(std::string_view key) { return key.starts_with(kPadPrefix); }

/// The key went down in this frame only as the echo of a controller button.
bool EchoOfPad(const engine::Input& input, std::string_view key) {
    // When the d-pad's up goes down, "up" and the button's own name are both pressed, and that
    // pair marks the echo. A real press of the arrow in the same frame is dropped as well.
    return std::any_of(kPadButtons.begin(), kPadButtons.end(), [&](engine::PadButton button) {
        return engine::PadKeyboardKey(button) == key && input.KeyPressed(engine::PadKeyName(button));
    });
}

}  // namespace

bool KeyboardKeyPressed(const engine::Input& input, const std::string& key) {
    return !IsPadKey(key) && input.KeyPressed(key) && !EchoOfPad(input, key);
}

bool ActionPressed(const engine::Input& input, const GameSettings& settings, const std::string& action) {
    // An action may be missing from one table or have several keys; one pressed key in either
    // table is enough.
    for (const auto* table : {&settings.keys, &settings.padKeys}) {
        auto bound = table->find(action);
        if (bound == table->end()) continue;
        if (std::any_of(bound->second.begin(), bound->second.end(),
                        [&](const std::string& key) {
                            return IsPadKey(key) ? input.KeyPressed(key) : KeyboardKeyPressed(input, key);
                        })) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> PressedKey(const engine::Input& input, bool pad) {
    for (const auto& key : input.PressedKeys()) {
        // With `pad` only prefixed names pass, without it only the others, so a press of the wrong
        // kind leaves the search going.
        if (IsPadKey(key) != pad) continue;
        if (!pad && EchoOfPad(input, key)) continue;
        return key;
    }
    return std::nullopt;
}

BindResult Bind(GameSettings& settings, bool pad, const std::string& action, const std::string& key) {
    if (key == "f11" || key == "f12") return {BindOutcome::Reserved, {}};
    // Pressing the key an action already has is no conflict. The assignment below replaces the
    // whole list: an action on "left" and "a" that is bound to "q" keeps "q" alone.
    if (const auto holder = settings.ActionForKey(key); !holder.empty() && holder != action) {
        return {BindOutcome::Taken, holder};
    }
    (pad ? settings.padKeys : settings.keys)[action] = {key};
    return {};
}

std::string KeyLabel(const std::string& key) {
    // Symbols read the same in every language; words come from the catalogue.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kSymbols = {{
        {"left", "←"}, {"right", "→"}, {"up", "↑"}, {"down", "↓"}, {"escape", "Esc"}, {"tab", "Tab"},
        {"pad-south", "A"}, {"pad-east", "B"}, {"pad-west", "X"}, {"pad-north", "Y"}, {"pad-back", "Back"},
        {"pad-start", "Start"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kWords = {{
        {"space", "access.keySpace"}, {"return", "access.keyReturn"}, {"backspace", "access.keyBackspace"},
        {"left shift", "access.keyLeftShift"}, {"right shift", "access.keyRightShift"},
    }};
    for (const auto& [name, label] : kSymbols) {
        if (name == key) return std::string(label);
    }
    for (const auto& [name, text] : kWords) {
        if (name == key) return Tr(text);
    }
    // The d-pad's directions: its word and the arrow key's symbol.
    for (const char* direction : {"up", "down", "left", "right"}) {
        // "pad-up" calls KeyLabel again with "up", which the symbol table answers with "↑", so the
        // recursion ends after one step.
        if (key == std::string(kPadPrefix) + direction) return Tr("access.dpad", {{"arrow", KeyLabel(direction)}});
    }
    // Letters and other names read best in capitals ("A", "F5", "Keypad 4").
    std::string label = key;
    bool wordStart = true;
    for (char& c : label) {
        // Only the first letter of each word changes, so "keypad 4" becomes "Keypad 4". The casts
        // are needed because isalpha and toupper are undefined for negative char values.
        if (wordStart && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return label;
}

std::string BindingLabel(const GameSettings& settings, bool pad, const std::string& action) {
    const auto& table = pad ? settings.padKeys : settings.keys;
    auto bound = table.find(action);
    if (bound == table.end() || bound->second.empty()) return "—";
    std::string label;
    for (const auto& key : bound->second) label += (label.empty() ? "" : " / ") + KeyLabel(key);
    return label;
}

}  // namespace key_bindings

KeyCapture::KeyCapture(engine::AppContext& context) : context_(context) {
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Ui, [this] { Poll(); });
}

// The hook captures `this`, so it has to go before the object does.
KeyCapture::~KeyCapture() { context_.GetEngine().RemoveFrameHook(hook_); }

void KeyCapture::Start(bool pad, std::function<void(const std::string&)> taken) {
    pad_ = pad;
    // Poll skips this frame, in which the press that opened the capture still counts as pressed.
    startFrame_ = context_.GetEngine().GetClock().FrameCount();
    taken_ = std::move(taken);
}

void KeyCapture::Cancel() { taken_ = nullptr; }

void KeyCapture::Poll() {
    if (!taken_ || context_.GetEngine().GetClock().FrameCount() == startFrame_) return;
    const auto key = key_bindings::PressedKey(context_.Single<engine::Input>(), pad_);
    if (!key) return;
    // Cleared first: the callback may start the next wait.
    auto taken = std::move(taken_);
    taken_ = nullptr;
    taken(*key);
}

}  // namespace parkour
