#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/game_configs.h"
#include "engine/component.h"
#include "engine/random.h"
#include "run/parkour_info.h"

namespace engine {
class AudioClip;
class ComponentRegistry;
}  // namespace engine

namespace parkour {

class Road;
class Role;

/// What a run is played for: a run of its own, today's run (the date's road), or a race
/// against the best run kept (its road, its ghost).
enum class RunKind { Free, Daily, Race };

/// The runner's place in a run, sampled every few ticks of play: what a ghost follows.
struct TrackPoint {
    float dis = 0;  ///< the run's distance
    float z = 0;    ///< across the lanes
    float y = 0;    ///< height
    bool operator==(const TrackPoint&) const = default;
};

/// Runs one endless run: a ring of four road segments that scroll towards the camera (+x) and
/// are refilled from the map tables once they have passed the runner, the run's counters, the
/// speed-up with distance and while the runner is powered up, and the end of the run.
///
/// A component of the run scene, which exists from start-up on; it stores itself in GameData on
/// creation. The runner is whatever GameData holds as the current Role.
class GameMgr : public engine::Component {
public:
    /// Spacing of the segments along the road axis, world units.
    static constexpr float roadDistance = 24.92f;
    /// A segment whose local x reaches this has passed the runner and is recycled.
    static constexpr float RECYCLE_X = 25.0f;
    static constexpr float SEGMENT_Y = -2.4f;
    static constexpr int SEGMENT_COUNT = 4;
    static constexpr float POWERED_SPEED = 1.6f;
    static constexpr float MAX_ADD_SPEED = 2.0f;

    /// The four segments in creation order ("road-0" to "road-3").
    std::vector<std::shared_ptr<Road>> roads;
    /// Base scroll speed, units per second; the scene may set another value.
    float speed = 5;
    bool isStart = false;
    /// Power-up factor, 1.6 or 1, recomputed every frame of a run.
    float invincibleSpeed = 1;
    /// Distance factor: 1 at start, +0.1 per 100 of distance (read at a recycle), at most 2.
    float addSpeed = 1;
    /// When set (a layout's test run), every run starts at this distance factor and keeps it.
    float heldAddSpeed = 0;
    int resurrectionTimes = 0;
    int glod = 0;
    /// Segments filled with a layout in this run; chooses the map table.
    int gate = 0;
    /// Distance of this run: one fifth of the road's travel.
    float dis = 0;
    /// The layouts of type 1, 2 and 3, each in file order.
    std::array<std::vector<GameMapConfig>, 3> map;
    std::shared_ptr<const engine::AudioClip> gameFaile;  ///< loaded on first use
    /// A revival was granted; the next ReStart applies it.
    bool isResurrection = false;
    /// The seed of the run in play (or the last one); every draw that shapes the run's road
    /// comes from the run's generator, seeded with it at the start.
    std::uint64_t runSeed = 0;
    /// When set, the next run starts on this seed (a replay, a race, the daily run) instead of
    /// one drawn from the process generator; StartGame clears it.
    std::optional<std::uint64_t> nextRunSeed;
    /// The kind of the run in play, and of the next one (StartGame takes it and sets it back
    /// to a run of its own).
    RunKind runKind = RunKind::Free;
    RunKind nextRunKind = RunKind::Free;
    /// The local date (yyyyMMdd) the run in play started on.
    int runDate = 0;
    /// The runner's place every TRACK_TICKS ticks of play (pauses and the result pop-up add
    /// nothing), from the run's start.
    std::vector<TrackPoint> track;
    static constexpr int TRACK_TICKS = 4;
    /// Room kept in `track` from a run's start: half an hour of play (27,000 points, 324 kB).
    static constexpr std::size_t TRACK_ROOM = 30 * 60 * 60 / TRACK_TICKS;
    /// Ticks of play of the run so far (its pauses and result pop-ups left out).
    int PlayTicks() const { return playTicks_; }

    engine::Random& RunRandom() { return runRandom_; }
    /// The seed of the daily run of a local date (yyyyMMdd).
    static std::uint64_t DailySeed(int yyyymmdd);
    /// How fast the run's clock goes while the run moves (1 normal, 0.7 for a slower game): the
    /// road, jumps, lane changes, power-up timers and the distance alike. Off the run (paused,
    /// failed, menus) the clock runs at 1. Takes effect at the next frame. Set before a run
    /// starts, and in a run only through its Clock inputs, so that a replay plays it so too.
    float clockScale = 1;
    /// The slowest clock this run has moved at; below 1 the run was played slower.
    float slowestClock = 1;
    /// The clock factor the run started with; later changes are Clock inputs of the run.
    float startClock = 1;

    /// Until the view manager exists this is how the result pop-up is opened; when set it
    /// receives the result instead of the view manager.
    std::function<void(const ParkourInfo&)> onShowFail;

    /// The current runner (GameData's), or nullptr.
    std::shared_ptr<Role> role() const;

    void StartGame();
    void Stop();
    /// Resumes a stopped run, applying a pending revival.
    void ReStart();
    /// Ends the run after a hazard contact; ignored while the run is not moving.
    void GameFail();
    void AddGlod();
    /// Grants a revival: the runner is reset and GAME_STOP is raised.
    void Resurrection();
    /// The daily reset of the gift count.
    void RefreshGiftpacage();

    /// Which map table fills the segment with this gate: 0 up to gate 15, then by gate % 4
    /// (1 -> 1, 3 -> 2, else 0).
    static int TableIndex(int gate);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// Chooses a layout by `gate`, counts it and fills the segment; an empty table places
    /// nothing (logged once per table).
    void FillNext(Road& road);
    void LoadMapTables();
    /// Builds ahead every road object the ring of segments can hold at once, and a segment's
    /// worth of coin effects, and keeps room in the lists they fill: a run's frames then make
    /// none, whatever layouts it draws (PoolMgr::BuildAhead).
    void BuildAhead();
    /// The engine's time scale: clockScale while the run moves, else 1.
    void ApplyClock();

    std::array<bool, 3> emptyTableLogged_{};
    int playTicks_ = 0;
    engine::Random runRandom_;
};

/// "GameMgr" (speed) and "Road".
void RegisterRunComponents(engine::ComponentRegistry& registry);

}  // namespace parkour
