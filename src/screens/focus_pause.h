#pragma once

#include <memory>

namespace engine {
class AppContext;
class AudioClip;
}  // namespace engine

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// Window changes the game reacts to; the window's handler and the driver's `window` command
/// both feed them in.
enum class WindowChange { FocusLost, FocusGained, Minimised, Restored };

/// Pauses a run when the window loses focus or is minimised, exactly as the run screen's pause
/// button does (the result pop-up on its pause page), and silences the music until the run goes
/// on. A single of the application context.
class FocusPause {
  public:
    explicit FocusPause(engine::AppContext& context);
    ~FocusPause();
    FocusPause(const FocusPause&) = delete;
    FocusPause& operator=(const FocusPause&) = delete;

    /// Pauses only a run in progress whose result pop-up is not open; true when it paused.
    bool OnWindowChange(WindowChange change);
    /// The music is held back by a focus pause.
    bool MusicHeld() const { return heldMusic_ != nullptr; }

  private:
    bool Pause(const char* why);
    /// Each frame: the music comes back when the paused run goes on, and is let go once the
    /// player left the run.
    void WatchResume();

    engine::AppContext& context_;
    int hook_ = 0;
    std::shared_ptr<const engine::AudioClip> heldMusic_;
};

/// `window focus-lost|focus-gained|minimise|restored`: the window's changes, fed headless too.
void AddWindowCommands(driver::ScriptDriver& driver, engine::AppContext& context);

}  // namespace parkour
