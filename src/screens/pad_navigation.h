#pragma once

#include <string>

namespace engine {
class AppContext;
}

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// A game controller off the run: on every screen but a run in play the d-pad (or the stick)
/// moves the focus highlight among the shown buttons, up and left back, down and right on, and
/// the south button clicks the highlighted one. The keyboard does the same with the arrow keys
/// (and Tab on), Enter or Space pressing. The highlight shows at the first d-pad press and
/// goes when the pointer is used or a run is played (the run keeps the d-pad for its lanes and
/// the south button for jumping, through the key bindings). Start stays Escape (KeyboardPlay).
/// A single of the application context; it reads the pad once a frame, after KeyboardPlay.
class PadNavigation {
  public:
    explicit PadNavigation(engine::AppContext& context);
    ~PadNavigation();
    PadNavigation(const PadNavigation&) = delete;
    PadNavigation& operator=(const PadNavigation&) = delete;

    /// The run screen is being played (no result pop-up or pop-up window over it).
    bool RunInPlay() const;
    /// The highlighted button as a UI path ("MainView/n4/n0"); empty when none.
    std::string HighlightPath() const;

  private:
    void Poll();

    engine::AppContext& context_;
    int hook_ = 0;
};

/// `pad BUTTON [SECONDS]` presses a controller button as the window feeds it; `dump highlight`
/// prints the highlighted button's path, or null.
void AddPadCommands(driver::ScriptDriver& driver, engine::AppContext& context);

}  // namespace parkour
