#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "run/game_mgr.h"

namespace engine {
class AppContext;
class SceneObject;
}  // namespace engine

namespace parkour {

/// The ghost of an earlier run beside the runner: a see-through copy of the runner's figure
/// that goes where the earlier run's runner went (GameMgr::track), tick of play for tick of
/// play, ahead of the runner or behind as that run was further or not. It fades out as it falls
/// behind the camera, and stops where that run ended. A single of the application context.
class GhostRace {
public:
    explicit GhostRace(engine::AppContext& context);
    ~GhostRace();
    GhostRace(const GhostRace&) = delete;
    GhostRace& operator=(const GhostRace&) = delete;

    /// The next run of `kind` on `seed` races the run of `track`, whose runner was the model
    /// `runner` ("M1S0"; the current runner's when empty or when there is no such model).
    void Follow(std::vector<TrackPoint> track, std::uint64_t seed, RunKind kind, std::string runner = {});
    /// Puts the ghost away and forgets its run.
    void Stop();
    /// False: no ghost is shown (the player's setting); a race still takes its road.
    bool enabled = true;

    struct Place {
        glm::vec3 at{0};
        float alpha = 0;
    };
    /// Where the ghost of `track` is after `playTicks` ticks of play, for a runner at `runnerX`
    /// that has come `runnerDis` (the road comes from −x), and how opaque it is before a camera
    /// at `cameraX`.
    static Place PlaceAt(const std::vector<TrackPoint>& track, int playTicks, float runnerDis, float runnerX,
                         float cameraX);
    /// How see-through the ghost is at its most visible.
    static constexpr float kAlpha = 0.45f;

    bool Shown() const;
    /// The runner model the ghost wears ("M1S0"), empty before it was first shown.
    const std::string& Wears() const { return figureOf_; }
    Place Current() const { return place_; }

private:
    void OnFrame();
    void Show(const GameMgr& gameMgr);
    void Hide();

    engine::AppContext& context_;
    int hook_ = 0;
    std::vector<TrackPoint> track_;
    std::uint64_t seed_ = 0;
    RunKind kind_ = RunKind::Free;
    std::string runner_;
    std::shared_ptr<engine::SceneObject> figure_;
    std::string figureOf_;  ///< the runner model the figure was made from
    Place place_;
};

}  // namespace parkour
