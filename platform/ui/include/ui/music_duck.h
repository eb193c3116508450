#pragma once

namespace ui {

/// How far the music is turned down under other sounds: a level that fades linearly between 1
/// and the ducked level, taking `fadeSeconds` each way.
class MusicDuck {
public:
    static constexpr float kDuckedLevel = 0.4f;
    static constexpr float kFadeSeconds = 0.2f;

    float Level() const { return level_; }
    /// Moves the level `seconds` towards ducked or full; true when it changed.
    bool Advance(bool ducked, float seconds);

private:
    float level_ = 1;
};

}  // namespace ui
