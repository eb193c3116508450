#pragma once

namespace engine {
class AppContext;
}

namespace parkour {

class ParkourView;

/// Keyboard play in the window (and through the driver's `key` command): the keys bound to
/// left, right and jump in the player's settings (the arrow keys or A / D / W by default) steer
/// the run as a swipe left, right or up does, through the run screen's own swipe handlers and
/// thresholds; the pause key (Escape) pauses the run on the run screen and goes back elsewhere.
/// A single of the application context; keys are read once a frame.
class KeyboardPlay {
  public:
    explicit KeyboardPlay(engine::AppContext& context);
    ~KeyboardPlay();
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;

    enum class Move { Left, Right, Jump };
    /// One move on the run screen, as a swipe just past the view's thresholds; false when the
    /// run screen is not the one in play (then nothing happens).
    bool Steer(Move move);
    /// Escape; true when it did something.
    bool Back();

  private:
    void Poll();
    /// The run screen while a run goes on and no pop-up is over it; else nullptr.
    ParkourView* RunInPlay() const;

    engine::AppContext& context_;
    int hook_ = 0;
};

}  // namespace parkour
