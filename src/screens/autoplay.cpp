#include "screens/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "run/game_mgr.h"
#include "run/guai.h"
#include "run/hazards.h"
#include "run/road.h"
#include "run/role.h"
#include "screens/parkour_fail_view.h"
#include "ui/ui_object.h"
#include "ui/ui_paths.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
/// Seconds ahead at which a car or monster in the runner's lane makes the bot look for another.
constexpr float kLookSeconds = 2.0f;
/// Another lane is worth the move when it stays clear this much longer.
constexpr float kBetterSeconds = 0.2f;
/// A lane the runner moves into must stay clear for the move itself: 0.2 s, and the swipe's
/// two frames, with room to spare.
constexpr float kPassSeconds = 0.45f;
/// A car or monster this close makes any lane without one better, barrier or not.
constexpr float kUrgentSeconds = 0.9f;
/// Coins draw the bot only into a lane that stays clear this long.
constexpr float kClearSeconds = 1.3f;
/// Seconds before a barrier's front meets the runner when the bot jumps (the jump is high
/// enough from about 0.1 s to 0.7 s after it starts).
constexpr float kJumpSeconds = 0.3f;
/// How far ahead coins draw the bot to their lane, seconds.
constexpr float kCoinSeconds = 1.5f;
/// Monsters run towards the runner, so they close faster than the road.
constexpr float kMonsterClosingFactor = 1.6f;
/// Design units of a swipe: well past the run screen's dead zone.
constexpr float kSwipeLength = 120;
/// Game seconds a screen gets to react to a tap before the next.
constexpr double kTapPause = 0.5;
/// Longest wait for an ad to come back before the bot looks at the pop-up again.
constexpr double kAdWait = 10;

struct LaneView {
    float block = kInf;    // a car or monster: only a lane change avoids it
    float barrier = kInf;  // a jump barrier
    float coin = kInf;     // a coin or pick-up
};

int LaneOf(const Role& role, float z) {
    const std::array<float, 3> lanes{role.leftPos, role.centerPos, role.rightPos};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::abs(lanes[i] - z) < std::abs(lanes[best] - z)) best = i;
    }
    return best - 1;
}

}  // namespace

void Autoplay::OnUpdate() {
    auto& engine = engine::AppContext::Current().GetEngine();
    const double now = engine.GetClock().Time();
    if (!pointer_.empty()) {
        PlayPointer();
        return;
    }
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (!steer && (inRun_ || (gameMgr && gameMgr->isStart))) {
        inRun_ = true;
        return;
    }
    if (gameMgr && gameMgr->isStart) {
        if (!inRun_) {  // a revival carries on the same run
            inRun_ = true;
            engine.GetLog().Info("autoplay: run " + std::to_string(runs + 1) + " started");
        }
        collecting_ = false;
        Steer();
        return;
    }
    haveRoadX_ = false;
    if (now < quietUntil_) return;
    quietUntil_ = now + kTapPause;

    // The result pop-up: revive while offered, else collect.
    const bool reviveLeft = gameMgr && gameMgr->resurrectionTimes < ParkourFailView::MAX_RESURRECTION_TIMES;
    if (reviveLeft && Tap("ParkourFailView/n25")) {
        ++revives;
        quietUntil_ = now + kAdWait;  // the ad plays; a second request would replace this one
        return;
    }
    if (Tap("ParkourFailView/n31")) return;  // declined: the collect page follows
    if (!collecting_ && gameMgr && Tap("ParkourFailView/n32")) {
        collecting_ = true;
        inRun_ = false;
        ++runs;
        lastDistance = gameMgr->dis;
        bestDistance = std::max(bestDistance, lastDistance);
        engine.GetLog().Info("autoplay: run " + std::to_string(runs) + " ended at distance " +
                             std::to_string(lastDistance) + " after " + std::to_string(revives) + " revivals so far");
        return;
    }
    if (Tap("ParkourFailView/n29")) return;  // a pause: carry on
    if (Tap("PrivacyView/n14")) return;
    if (Tap("PosterView/n4")) return;  // the posters the configuration list may bring up: back
    if (Tap("MainView/n4")) collecting_ = false;
}

void Autoplay::Steer() {
    auto gameMgr = GameData::Instance().GetGameMgr();
    auto role = GameData::Instance().GetRole();
    if (!role || gameMgr->roads.empty()) return;
    const float dt = engine::AppContext::Current().GetEngine().GetClock().DeltaTime();

    // The road's closing speed, from a segment's movement; a recycled segment jumps back.
    const double roadX = gameMgr->roads.front()->GetTransform().Position().x;
    if (haveRoadX_ && dt > 0) {
        const double measured = (roadX - lastRoadX_) / dt;
        if (measured > 0.5 && measured < 60) closingSpeed_ = static_cast<float>(measured);
    }
    lastRoadX_ = roadX;
    haveRoadX_ = true;

    const glm::vec3 runner = role->Object().GetTransform().Position();
    std::array<LaneView, 3> lanes;
    for (const auto& road : gameMgr->roads) {
        for (const auto& [key, objects] : road->barrierPool) {
            for (const auto& go : objects) {
                if (!go->ActiveInHierarchy()) continue;
                const glm::vec3 at = go->GetTransform().Position();
                float front = at.x, back = at.x;
                if (auto collider = go->GetComponentInChildren<engine::Collider>()) {
                    const auto bounds = collider->WorldBounds();
                    front = bounds.max.x;
                    back = bounds.min.x;
                }
                if (back > runner.x + 0.5f) continue;  // passed
                const float distance = std::max(0.0f, runner.x - front);
                LaneView& lane = lanes[LaneOf(*role, at.z) + 1];
                if (go->GetComponentInChildren<Guai>()) {
                    lane.block = std::min(lane.block, distance / (closingSpeed_ * kMonsterClosingFactor));
                } else if (go->GetComponentInChildren<Car>()) {
                    lane.block = std::min(lane.block, distance / closingSpeed_);
                } else if (go->GetComponentInChildren<JumpIndicator>()) {
                    lane.barrier = std::min(lane.barrier, distance / closingSpeed_);
                } else {
                    lane.coin = std::min(lane.coin, distance / closingSpeed_);
                }
            }
        }
    }

    const int current = role->currentRoad;
    const LaneView& here = lanes[current + 1];
    const LaneView& under = lanes[LaneOf(*role, runner.z) + 1];  // differs during a lane change
    const bool safe = role->isInvincible > 0 || role->isBigJump;
    if (!safe && std::min(here.barrier, under.barrier) < kJumpSeconds && role->canJump && !role->isJump) {
        Swipe("ParkourView/n5", {0, -kSwipeLength});
        return;
    }
    if (!role->canMove || role->isLeft || role->isRight) return;
    auto moveTo = [&](int lane) {
        Swipe("ParkourView/n5", {lane < current ? -kSwipeLength : kSwipeLength, 0});
    };
    // A lane is passable while nothing there would meet the runner during the move; a barrier
    // about to arrive there could not be jumped in the middle of the move.
    auto passable = [&](int lane, bool urgent) {
        return lanes[lane + 1].block > kPassSeconds && (urgent || lanes[lane + 1].barrier > kPassSeconds);
    };

    if (!safe && here.block < kLookSeconds) {
        // Head for the lane that stays clear longest, one lane at a time, and only through a
        // lane with room to pass: a car alongside blocks the way as surely as one ahead.
        int target = current;
        for (int lane = -1; lane <= 1; ++lane) {
            if (lanes[lane + 1].block > lanes[target + 1].block + kBetterSeconds) target = lane;
        }
        if (target != current) {
            const int next = current + (target < current ? -1 : 1);
            if (passable(next, here.block < kUrgentSeconds)) {
                moveTo(next);
                return;
            }
        }
    }
    // Coins: only into a lane that stays clear, and only when this lane has none as near.
    for (int lane : {current - 1, current + 1}) {
        if (lane < -1 || lane > 1) continue;
        const LaneView& there = lanes[lane + 1];
        if (there.coin < kCoinSeconds && there.coin < here.coin && (safe || there.block > kClearSeconds + kCoinSeconds) &&
            (safe || passable(lane, false)) && (safe || here.block > kClearSeconds)) {
            moveTo(lane);
            return;
        }
    }
}

bool Autoplay::Tap(const std::string& path) {
    auto& paths = engine::AppContext::Current().Single<ui::UiPaths>();
    std::string error;
    ui::UiObject* object = paths.Resolve(path, error);
    if (!object || !paths.IsOnScreen(*object)) return false;
    const glm::vec2 at = object->CenterInRoot();
    pointer_.push_back({PointerStep::Down, at});
    pointer_.push_back({PointerStep::Up, at});
    PlayPointer();
    return true;
}

void Autoplay::Swipe(const std::string& path, glm::vec2 displacement) {
    auto& paths = engine::AppContext::Current().Single<ui::UiPaths>();
    std::string error;
    ui::UiObject* object = paths.Resolve(path, error);
    if (!object || !paths.IsOnScreen(*object)) return;
    const glm::vec2 start = object->CenterInRoot();
    // Down, two moves and the release in frames of their own, as a finger would.
    pointer_.push_back({PointerStep::Down, start});
    pointer_.push_back({PointerStep::Move, start + displacement * 0.5f});
    pointer_.push_back({PointerStep::Move, start + displacement});
    pointer_.push_back({PointerStep::Up, start + displacement});
    PlayPointer();
}

void Autoplay::PlayPointer() {
    auto& context = engine::AppContext::Current();
    auto& input = context.Single<engine::Input>();
    const PointerStep step = pointer_.front();
    pointer_.pop_front();
    const glm::vec2 screen = context.Single<ui::UiRoot>().DesignToScreen(step.design);
    switch (step.kind) {
        case PointerStep::Down: input.QueuePointerDown(screen); break;
        case PointerStep::Move: input.QueuePointerMove(screen); break;
        case PointerStep::Up: input.QueuePointerUp(screen); break;
    }
}

Autoplay& StartAutoplay(engine::AppContext& context) {
    auto& engine = context.GetEngine();
    if (auto* existing = engine.FindObject(Autoplay::OBJECT_NAME)) {
        if (auto bot = existing->GetComponent<Autoplay>()) return *bot;
    }
    auto object = engine.CreateObject(Autoplay::OBJECT_NAME);
    object->KeepAcrossScenes();
    return *object->AddComponent<Autoplay>();
}

}  // namespace parkour
