#pragma once

#include <array>
#include <string_view>

namespace engine {
class AudioSystem;
}

namespace parkour {

/// Every sound the game plays, by its name under "Audio/" (UrlUtil GetAudioUrl).
struct GameSounds {
    /// The two music loops: "bg" on the run, "bg1" on the menus. Streamed, never preloaded.
    static constexpr std::array<std::string_view, 2> kMusic{"bg", "bg1"};
    /// Over the result pop-up: a failed run, or one that went past the best distance.
    static constexpr std::string_view kFailJingle = "failJingle";
    static constexpr std::string_view kBestJingle = "bestJingle";
    static constexpr std::string_view kClaim = "claim";
    static constexpr std::string_view kUnlock = "unlock";
    static constexpr std::string_view kCoinFly = "coinFly";
    /// Effects and jingles: short, decoded once at start (PreloadShortSounds).
    static constexpr std::array<std::string_view, 16> kShort{
        "getCoin", "invincible", "spring", "magnet", "car", "jumpIndicator", "guai", "move", "jump", "gameFaile",
        "click", kClaim, kUnlock, kCoinFly, kFailJingle, kBestJingle};

    /// Hands every short sound to the audio device to decode now, so that none stalls its
    /// first play. A missing or broken one is logged once and stays silent.
    static void PreloadShortSounds(engine::AudioSystem& audio);
    /// The same one sound at a time: the next of kShort from `next` on; returns the index after it.
    static std::size_t PreloadShortSound(engine::AudioSystem& audio, std::size_t next);
    /// Plays a short sound on the UI root's dialog source (a pop-up's sound: the music ducks
    /// under it), loaded once through the audio cache.
    static void PlayDialog(std::string_view name);
};

}  // namespace parkour
