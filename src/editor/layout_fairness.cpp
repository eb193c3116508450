#include "editor/layout_fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>

#include "editor/editor_texts.h"
#include "engine/physics_world.h"
#include "run/game_mgr.h"
#include "run/road.h"
#include "run/role.h"

namespace parkour {

namespace {

using Grid = std::array<std::array<int, 10>, 3>;

// The segment template's scale: a column is a tenth of the segment spacing along the road, and
// the lanes (2.5 apart on the segment) are the runner's lanes across it.
const float kScaleX = GameMgr::roadDistance / 100.0f;
const float kScaleYZ = Role().rightPos / Road::LaneZ(2);
const double kStep = engine::PhysicsWorld::kFixedStep;
constexpr float kGravity = 9.81f;  // the physics world's
// The runner template's body: mass, capsule radius and height.
constexpr float kRunnerMass = 1.0f;
constexpr float kRunnerRadius = 0.15f;
constexpr float kRunnerHeight = 0.55f;
// Monsters walk towards the runner along the road while it is within their reach, which covers a
// whole segment: the monster template's speed, in segment units per second.
constexpr float kMonsterWalk = 6.0f;

// Ways whose bodies are within a grain of each other along the road and in height, and whose
// upward speeds are within a speed grain, go on as one.
constexpr float kGrain = 0.01f;
constexpr float kSpeedGrain = 0.05f;

constexpr std::size_t kCrowded = 3000;
constexpr int kCrowdedStride = 4;

int Ticks(double seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

struct Box {
    float x = 0, y = 0, z = 0;     // centre, world units from the segment's origin on the road
    float hx = 0, hy = 0, hz = 0;  // half sizes
};

// The trigger of each template, in its own units: centre height and half sizes (a monster
// stands turned across the road).
Box HazardBox(int code, glm::vec3 at) {
    Box box{at.x * kScaleX, 0, at.z * kScaleYZ};
    float cy = 0, hx = 0, hy = 0, hz = 0;
    if (code == 1) std::tie(cy, hx, hy, hz) = std::make_tuple(0.6f, 0.6f, 0.6f, 1.0f);
    if (code == 3) std::tie(cy, hx, hy, hz) = std::make_tuple(2.25f, 3.0f, 2.25f, 1.0f);
    if (code == 8) std::tie(cy, hx, hy, hz) = std::make_tuple(1.1f, 0.8f, 1.1f, 0.9f);
    box.y = cy * kScaleYZ;
    box.hx = hx * kScaleX;
    box.hy = hy * kScaleYZ;
    box.hz = hz * kScaleYZ;
    return box;
}

bool IsHazard(int code) { return code == 1 || code == 3 || code == 8; }
bool IsPickUp(int code) { return code == 5 || code == 6 || code == 7 || code == 9; }

// A coin's trigger is 0.9 across, a pick-up's 1.0, in segment units.
Box ItemBox(int code, glm::vec3 at) {
    const float r = (code == 2 || code == 4) ? 0.9f : 1.0f;
    return {at.x * kScaleX, at.y * kScaleYZ, at.z * kScaleYZ, r * kScaleYZ, r * kScaleYZ, r * kScaleYZ};
}

bool Overlap(const Box& a, const Box& b) {
    return std::abs(a.x - b.x) < a.hx + b.hx && std::abs(a.y - b.y) < a.hy + b.hy && std::abs(a.z - b.z) < a.hz + b.hz;
}

struct Thing {
    int code = 0;
    int row = 0;
    int column = 0;
    int bit = -1;  // pick-ups: their bit in a way's taken set
    Box box;
};

std::vector<Thing> Things(const Grid& grid) {
    std::vector<Thing> things;
    int bit = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 10; ++c) {
            const int code = grid[r][c];
            for (const auto& at : Road::CellPlacements(code, r, c)) {
                Thing thing{code, r, c, -1, IsHazard(code) ? HazardBox(code, at) : ItemBox(code, at)};
                if (IsPickUp(code)) thing.bit = bit;
                things.push_back(thing);
            }
            if (IsPickUp(code)) ++bit;
        }
    }
    return things;
}

// One way through, as far as it has come.
struct Way {
    int lane = 1;      // row under the runner once any change ends
    int from = 1;      // the row a change started from
    int laneLeft = 0;  // steps of the lane change still to run; none may start before 0
    int y = 0;         // height above the road in centimetres, upward speed in 5 cm/s
    int vy = 0;
    int jumpLeft = 0;  // steps before another jump may start
    int bigLeft = 0;   // steps of the big jump still to run
    bool accelerated = false;
    bool shielded = false;
    std::uint32_t taken = 0;
    auto operator<=>(const Way&) const = default;
};

struct Outcome {
    bool survived = true;
    std::vector<const Thing*> killers;  // what ended the last ways through
    std::set<const Thing*> reached;     // coins and pick-ups some way through touched
};

float LaneZ(int row) { return Road::LaneZ(row) * kScaleYZ; }

Outcome Play(const std::vector<Thing>& things, float base, bool carried) {
    const Role runner;
    const int laneSteps = Ticks(Role::LANE_CHANGE_SECONDS);
    const int jumpSteps = Ticks(Role::JUMP_SECONDS);
    const int bigSteps = Ticks(Role::BIG_JUMP_SECONDS);
    const float roadSpeed = GameMgr().speed * base;
    const float dt = static_cast<float>(kStep);

    Outcome outcome;
    std::set<Way> ways;
    for (int lane = 0; lane < 3; ++lane) ways.insert(Way{lane, lane, 0, 0, 0, 0, 0, carried, false, 0});
    // The runner's offset from the segment's origin: just before the segment, to just past it.
    float runnerX = 60.0f * kScaleX;
    const float endX = -50.0f * kScaleX - 2 * kRunnerRadius;
    float monsterShift = 0;
    bool through = false;
    int step = 0;
    // Each way keeps its own offset: a powered one runs ahead.
    std::vector<std::pair<Way, float>> live;
    for (const auto& way : ways) live.push_back({way, runnerX});

    while (!live.empty()) {
        std::set<std::pair<Way, int>> next;  // offset kept in grains for merging
        std::vector<const Thing*> killers;
        monsterShift += kMonsterWalk * kScaleX * dt;
        // A crowded layout (springs everywhere) makes many ways; the runner may then only start
        // a move every few steps, which keeps the count down and still finds any gap of a
        // tenth of a second.
        const bool mayAct = live.size() < kCrowded || step % kCrowdedStride == 0;
        ++step;
        for (const auto& [way, x] : live) {
            if (x < endX) {
                through = true;
                continue;
            }
            for (int turn = -1; turn <= 1; ++turn) {
                for (int hop = 0; hop <= 1; ++hop) {
                    if (!mayAct && (turn != 0 || hop != 0)) continue;
                    Way w = way;
                    if (turn != 0) {
                        const int target = w.lane + turn;
                        if (w.laneLeft > 0 || target < 0 || target > 2) continue;
                        w.from = w.lane;
                        w.lane = target;
                        w.laneLeft = laneSteps;
                    }
                    float force = 0;
                    if (hop) {
                        if (w.jumpLeft > 0 || w.bigLeft > 0) continue;
                        w.jumpLeft = jumpSteps;
                        force = runner.jumpSpeed;
                    }
                    // The body: one fixed step under gravity and the push, stopped by the road.
                    float vy = static_cast<float>(w.vy) * kSpeedGrain;
                    float y = static_cast<float>(w.y) * kGrain;
                    vy += (force / kRunnerMass - kGravity) * dt;
                    y += vy * dt;
                    if (y <= 0) y = 0, vy = 0;
                    const bool powered = w.accelerated || w.shielded || w.bigLeft > 0;
                    const float speed = roadSpeed * (powered ? GameMgr::POWERED_SPEED : 1.0f);
                    const float nx = x - speed * dt;
                    // Across: the slide towards the new lane, an approach at the runner's rate.
                    float z = LaneZ(w.lane);
                    if (w.laneLeft > 0) {
                        const float done = static_cast<float>(laneSteps - w.laneLeft + 1) * dt;
                        z = LaneZ(w.lane) + (LaneZ(w.from) - LaneZ(w.lane)) * std::exp(-runner.speed * done);
                        --w.laneLeft;
                    }
                    if (w.jumpLeft > 0 && !hop) --w.jumpLeft;
                    if (hop) --w.jumpLeft;
                    if (w.bigLeft > 0) --w.bigLeft;
                    const Box body{nx, y + kRunnerHeight / 2, z, kRunnerRadius, kRunnerHeight / 2, kRunnerRadius};
                    const Thing* killer = nullptr;
                    std::vector<const Thing*> touched;
                    for (const auto& thing : things) {
                        Box box = thing.box;
                        if (thing.code == 8) box.x += monsterShift;
                        if (std::abs(box.x - body.x) > box.hx + body.hx) continue;
                        if (!Overlap(body, box)) continue;
                        if (IsHazard(thing.code)) {
                            if (!w.shielded) killer = &thing;
                        } else if (thing.bit < 0 || !(w.taken & (1u << thing.bit))) {
                            touched.push_back(&thing);
                        }
                    }
                    if (killer != nullptr) {
                        killers.push_back(killer);
                        continue;
                    }
                    for (const Thing* thing : touched) {
                        outcome.reached.insert(thing);
                        if (thing->bit < 0) continue;
                        w.taken |= 1u << thing->bit;
                        if (thing->code == 9) w.accelerated = true;
                        if (thing->code == 6) w.shielded = true;
                        if (thing->code == 7) {
                            // The spring's push depends on how the body moves when it is touched.
                            const float factor = std::abs(vy) > 0.1f ? (w.jumpLeft > 0 ? 1.2f : 2.0f) : 1.5f;
                            vy += runner.jumpSpeed * factor / kRunnerMass * dt;
                            w.bigLeft = bigSteps;
                        }
                    }
                    // What no longer matters is forgotten, so that ways alike merge: where a
                    // finished lane change came from, and pick-ups already behind the runner.
                    if (w.laneLeft == 0) w.from = w.lane;
                    if (w.shielded) {
                        // Nothing can end an invincible way before the segment is behind it: only
                        // its lane still matters, for the coins it can touch.
                        w.jumpLeft = w.bigLeft = 0;
                        y = vy = 0;
                        w.taken = 0;
                    }
                    for (const auto& thing : things) {
                        if (thing.bit >= 0 && thing.box.x - thing.box.hx > nx + kRunnerRadius) w.taken &= ~(1u << thing.bit);
                    }
                    w.y = static_cast<int>(std::lround(y / kGrain));
                    w.vy = static_cast<int>(std::lround(vy / kSpeedGrain));
                    next.insert({w, static_cast<int>(std::lround(nx / kGrain))});
                }
            }
        }
        live.clear();
        for (const auto& [w, x] : next) live.push_back({w, static_cast<float>(x) * kGrain});
        if (live.empty() && !through) {
            outcome.survived = false;
            std::sort(killers.begin(), killers.end());
            killers.erase(std::unique(killers.begin(), killers.end()), killers.end());
            outcome.killers = std::move(killers);
            return outcome;
        }
    }
    return outcome;
}

struct Speed {
    float base;
    bool carried;
    float Factor() const { return base * (carried ? GameMgr::POWERED_SPEED : 1.0f); }
};

std::vector<Speed> Speeds() {
    return {{1.0f, false}, {1.0f, true}, {GameMgr::MAX_ADD_SPEED, false}, {GameMgr::MAX_ADD_SPEED, true}};
}

// Whether cars and monsters fill every lane where `killer` stands along the road.
bool AllLanesBlocked(const std::vector<Thing>& things, const Thing& killer) {
    std::array<bool, 3> blocked{};
    for (const auto& thing : things) {
        if (thing.code != 3 && thing.code != 8) continue;
        if (std::abs(thing.box.x - killer.box.x) < thing.box.hx + killer.box.hx + 2 * kRunnerRadius) {
            blocked[static_cast<std::size_t>(thing.row)] = true;
        }
    }
    return blocked[0] && blocked[1] && blocked[2];
}

}  // namespace

std::vector<float> FairnessFactors() {
    std::vector<float> factors;
    for (const auto& speed : Speeds()) factors.push_back(speed.Factor());
    return factors;
}

WayThrough SurviveAt(const Grid& grid, float factor) {
    const auto things = Things(grid);
    const bool carried = factor > GameMgr::MAX_ADD_SPEED;
    const float base = carried ? factor / GameMgr::POWERED_SPEED : factor;
    const Outcome outcome = Play(things, base, carried);
    WayThrough result;
    result.survived = outcome.survived;
    if (!outcome.survived && !outcome.killers.empty()) {
        result.row = outcome.killers.front()->row;
        result.column = outcome.killers.front()->column;
    }
    return result;
}

Fairness CheckFairness(const Grid& grid) {
    Fairness result;
    const auto things = Things(grid);
    std::set<std::pair<int, int>> markedItems;
    for (const auto& item : things) {
        if (IsHazard(item.code) || item.code == 0) continue;
        for (const auto& hazard : things) {
            if (!IsHazard(hazard.code) || !Overlap(item.box, hazard.box)) continue;
            if (markedItems.insert({item.row, item.column}).second) {
                result.marks.push_back({FairnessMark::ItemInsideHazard, item.row, item.column, 1.0f,
                                        editor_texts::ItemInsideHazard(item.row, item.column)});
            }
        }
    }
    std::set<std::pair<int, int>> blockedCells;
    for (const auto& speed : Speeds()) {
        const Outcome outcome = Play(things, speed.base, speed.carried);
        const float factor = speed.Factor();
        if (!outcome.survived) {
            for (const Thing* killer : outcome.killers) {
                if (!blockedCells.insert({killer->row, killer->column}).second) continue;
                const auto reason = AllLanesBlocked(things, *killer)
                                        ? editor_texts::AllLanesBlocked(killer->row, killer->column, factor)
                                        : editor_texts::NoWayInTime(killer->row, killer->column, factor);
                result.marks.push_back({FairnessMark::Blocked, killer->row, killer->column, factor, reason});
            }
            continue;
        }
        for (const auto& item : things) {
            if (IsHazard(item.code) || outcome.reached.count(&item) != 0) continue;
            if (!markedItems.insert({item.row, item.column}).second) continue;
            result.marks.push_back({FairnessMark::ItemUnreachable, item.row, item.column, factor,
                                    editor_texts::ItemUnreachable(item.row, item.column, factor)});
        }
    }
    result.fair = std::none_of(result.marks.begin(), result.marks.end(),
                               [](const FairnessMark& mark) { return mark.kind != FairnessMark::ItemUnreachable; });
    return result;
}

}  // namespace parkour
