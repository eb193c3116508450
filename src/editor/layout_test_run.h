#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"

namespace engine {
class SceneObject;
}

namespace parkour {

class Autoplay;
class GameMgr;
class Role;

/// How a test run of a layout ended.
struct TestRunResult {
    float factor = 1;
    bool survived = false;
    /// The hazard the runner ran into: its cell (from 0) and what it was ("car", "barrier",
    /// "monster"); -1 and "" when the runner got through, or when no hazard could be told.
    int row = -1;
    int column = -1;
    std::string hazard;
    int32_t distance = 0;
    int coins = 0;
    /// The author stopped it (Escape, or the bar's stop button) before it came to an end.
    bool stopped = false;
};

/// Plays one layout as a run: the game's own run scene and runner, with the layout on the
/// segment ahead and nothing on the others, the distance factor held at the chosen speed
/// factor, and the autoplay bot steering. It ends when the runner has gone past the segment
/// (survived) or at the first hazard that fails the run, a second later so that the crash shows,
/// or when the author stops it (Escape).
///
/// The run scene is built on the first test run and kept, hidden, between runs; whoever starts a
/// run hides its own scene first (the runner takes the main camera it finds when it is made).
class LayoutTestRun : public engine::Component {
public:
    static constexpr float MIN_FACTOR = 1.0f;
    static constexpr float MAX_FACTOR = 2.0f;
    /// Game seconds the crash stays on screen before the run ends.
    static constexpr double SHOW_CRASH_SECONDS = 1.0;

    /// Starts a run of `layout` (map-string form) at `factor` (MIN_FACTOR to MAX_FACTOR);
    /// `done` is called once when it has ended and the run scene is hidden again. False (logged)
    /// when a run is under way, the factor is out of range or the run scene cannot be built.
    bool Begin(const std::string& layout, float factor, std::function<void(const TestRunResult&)> done);
    bool Running() const { return running_; }
    /// Ends the run under way at once, as stopped (a failure whose crash is showing stays a
    /// failure); the editor stands again.
    void Stop();
    /// The factor of the run under way, or of the last one.
    float Factor() const { return result_.factor; }

protected:
    void OnUpdate() override;

private:
    bool EnsureRunScene();
    void OnFail();
    void Finish();
    /// The hazard on the road that the runner touches now (the nearest one when none overlaps);
    /// fills the cell and kind of `result_`.
    void FindHazard();

    std::shared_ptr<GameMgr> gameMgr_;
    std::shared_ptr<Role> role_;
    engine::SceneObject* runCamera_ = nullptr;
    std::shared_ptr<engine::SceneObject> bot_;
    std::function<void(const TestRunResult&)> done_;
    TestRunResult result_;
    bool running_ = false;
    bool failed_ = false;
    double endAt_ = 0;
    float lastSegmentX_ = 0;
};

}  // namespace parkour
