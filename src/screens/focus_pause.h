#pragma once

namespace engine {
class AppContext;
}

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// Window changes the game reacts to; the window's handler and the driver's `window` command
/// both feed them in.
enum class WindowChange { FocusLost, FocusGained, Minimised, Restored };

/// Pauses a run when the window loses focus or is minimised, exactly as the run screen's pause
/// button does (the result pop-up on its pause page, the music held where it is until the run
/// goes on), unless the player's settings ask to keep playing. A single of the application
/// context.
class FocusPause {
  public:
    explicit FocusPause(engine::AppContext& context) : context_(context) {}
    FocusPause(const FocusPause&) = delete;
    FocusPause& operator=(const FocusPause&) = delete;

    /// Pauses only a run in progress whose result pop-up is not open; true when it paused.
    bool OnWindowChange(WindowChange change);

  private:
    bool Pause(const char* why);

    engine::AppContext& context_;
};

/// `window focus-lost|focus-gained|minimise|restored`: the window's changes, fed headless too.
void AddWindowCommands(driver::ScriptDriver& driver, engine::AppContext& context);

}  // namespace parkour
