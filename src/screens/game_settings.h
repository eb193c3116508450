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

    static std::map<std::string, std::vector<std::string>> DefaultKeys();
    /// The action a key is bound to; empty when none.
    std::string ActionForKey(const std::string& key) const;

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
    /// Takes new settings: applies the sound at once and writes the file.
    void Set(const GameSettings& settings);
    /// Puts the sound settings into the UI root's sources.
    void ApplySound() const;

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
