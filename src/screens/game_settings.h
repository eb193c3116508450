#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AppContext;
class Log;
}  // namespace engine

namespace parkour {

/// The player's desktop preferences, kept in `settings.json` in the data folder beside the save
/// (never inside it, so the save's format stays as it is).
struct GameSettings {
    /// 0 (silent) to 1.
    float musicVolume = 1;
    float effectVolume = 1;
    /// Silences everything without losing the volumes.
    bool mute = false;
    bool fullscreen = false;
    /// A race and the daily run show the ghost of the run they race.
    bool ghost = true;
    /// The window's size in screen coordinates when not fullscreen; portrait like the design.
    int windowWidth = 450;
    int windowHeight = 800;
    /// Unset: the desktop places the window.
    std::optional<int> windowX;
    std::optional<int> windowY;
    /// The language of the texts ("zh", "en"); empty until a first start takes the locale's.
    std::string language;
    /// Action ("left", "right", "jump", "pause") to the keys bound to it, by lower-case name.
    std::map<std::string, std::vector<std::string>> keys = DefaultKeys();
    /// The same actions to controller buttons, by their key names ("pad-south", "pad-left").
    std::map<std::string, std::vector<std::string>> padKeys = DefaultPadKeys();

    /// No camera shake, speed streaks or flashes, and pop-ups that fade rather than bounce.
    bool reducedMotion = false;
    /// Hazards marked by shape and outline, and the power-ups' icons and rings in colours that
    /// every kind of colour vision tells apart.
    bool colourSafe = false;
    /// The run's clock in percent of normal: 100, 85 or 70 (the UI keeps its own pace).
    int runSpeed = 100;
    /// Text size in percent: 100, 125 or 150; each text grows as far as its field allows.
    int textSize = 100;
    /// Whether losing focus or being minimised pauses a run.
    bool pauseOnFocusLoss = true;

    static constexpr int kRunSpeeds[] = {100, 85, 70};
    static constexpr int kTextSizes[] = {100, 125, 150};
    static constexpr const char* kActions[] = {"left", "right", "jump", "pause"};

    static std::map<std::string, std::vector<std::string>> DefaultKeys();
    static std::map<std::string, std::vector<std::string>> DefaultPadKeys();
    /// The action a key is bound to (keyboard or controller, by its name); empty when none.
    std::string ActionForKey(const std::string& key) const;
    /// The run's clock factor: runSpeed as a fraction.
    float RunClockScale() const { return static_cast<float>(runSpeed) / 100.0f; }

    static constexpr int kMinWindowSide = 200;
    static constexpr int kMaxWindowSide = 16384;
    static constexpr std::size_t kMaxKeyName = 32;
    /// A settings file is a few hundred bytes; a larger one is not read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    bool operator==(const GameSettings&) const = default;
};

/// Reads `path`. Missing, not a regular file, larger than kMaxFileBytes, unreadable or not a JSON
/// object: the defaults, with one log line.
/// Members of the wrong type or out of range take their defaults (one log line names them);
/// unknown members are ignored.
GameSettings LoadGameSettings(const std::filesystem::path& path, engine::Log& log);
/// Writes `settings` to `path` through a temporary file renamed over it, so that a crash leaves
/// the old file or the new one. false, with one log line, when it cannot.
bool SaveGameSettings(const std::filesystem::path& path, const GameSettings& settings, engine::Log& log);

/// The settings of the running game, read from the data folder on first use. A single of the
/// application context.
class GameSettingsStore {
  public:
    explicit GameSettingsStore(engine::AppContext& context);

    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder);

    const GameSettings& Get() const { return settings_; }
    /// Takes new settings: applies them at once (a new clock factor as the run's input) and
    /// writes the file.
    void Set(const GameSettings& settings);
    /// Puts every setting where it acts, before any run: the sound into the UI root's sources,
    /// motion and colours into the presentation preferences, the clock factor into the run
    /// manager and the text size into the text measure.
    void Apply() const;
    /// Puts the sound settings into the UI root's sources.
    void ApplySound() const;
    /// Motion, colours and the text size; done on creation too.
    void ApplyPresentation() const;

    /// Set by the windowed game: switch fullscreen, and whether it is on now (F11 changes it
    /// too). Unset headless, where fullscreen is only kept in the file.
    std::function<void(bool)> setFullscreen;
    std::function<bool()> isFullscreen;

  private:
    engine::AppContext& context_;
    std::filesystem::path path_;
    GameSettings settings_;
};

}  // namespace parkour
