#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class AppContext;
class Input;
}  // namespace engine

namespace parkour {

struct GameSettings;

/// The player's run keys and controller buttons as the game reads them, and the rules by which
/// the settings pop-up rebinds them.
///
/// A controller button also presses a keyboard key (the d-pad the arrows, start Escape), so that
/// screens without a binding of their own work on a pad; for the bound actions that echo is left
/// out, so a controller button acts only through the controller's own bindings.
namespace key_bindings {

/// Whether `action` ("left", "right", "jump", "pause") was pressed in this frame by a key or a
/// button bound to it.
bool ActionPressed(const engine::Input& input, const GameSettings& settings, const std::string& action);

/// The keyboard key went down in this frame, pressed on the keyboard itself (not as the echo of a
/// controller button).
bool KeyboardKeyPressed(const engine::Input& input, const std::string& key);

/// The first key of the kind asked for (a controller button when `pad`) that went down in this
/// frame; none when nothing did. The keyboard echo of a controller button never counts as a key.
std::optional<std::string> PressedKey(const engine::Input& input, bool pad);

enum class BindOutcome { Bound, Taken, Reserved };
struct BindResult {
    BindOutcome outcome = BindOutcome::Bound;
    /// Taken: the action that has the key already.
    std::string holder;
};
/// Binds `key` alone to `action` in the keyboard's (or the controller's) table. Refused, with
/// the settings left as they were, when the key belongs to another action of either table or
/// the window keeps it for itself (F11 fullscreen, F12 screenshot).
BindResult Bind(GameSettings& settings, bool pad, const std::string& action, const std::string& key);

/// What a key is called on a button: "←", "A", "Esc", "空格"; a controller button by its face.
std::string KeyLabel(const std::string& key);
/// The keys of an action as one label: "← / A".
std::string BindingLabel(const GameSettings& settings, bool pad, const std::string& action);

}  // namespace key_bindings

/// Waits for the next key (or controller button) the player presses, for rebinding. While it
/// waits, no key or button acts anywhere else: the run keys, Escape and the controller's
/// highlight all stand still. The press that started it (a click, the south button) is never
/// taken. A single of the application context; it reads the keys once a frame in the UI phase,
/// after the keyboard play and the controller's highlight.
class KeyCapture {
  public:
    explicit KeyCapture(engine::AppContext& context);
    ~KeyCapture();
    KeyCapture(const KeyCapture&) = delete;
    KeyCapture& operator=(const KeyCapture&) = delete;

    /// Waits for a key of the kind asked for; `taken` gets its name, once.
    void Start(bool pad, std::function<void(const std::string&)> taken);
    void Cancel();
    bool Active() const { return static_cast<bool>(taken_); }
    bool WaitsForPad() const { return pad_; }

  private:
    void Poll();

    engine::AppContext& context_;
    int hook_ = 0;
    bool pad_ = false;
    std::int64_t startFrame_ = 0;
    std::function<void(const std::string&)> taken_;
};

}  // namespace parkour
