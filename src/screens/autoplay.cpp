#include "screens/autoplay.h"

#include <algorithm>
#include <cstdio>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/rigid_body.h"
#include "engine/scene_object.h"
#include "run/coin.h"
#include "run/game_mgr.h"
#include "run/guai.h"
#include "run/hazards.h"
#include "run/power_ups.h"
#include "run/road.h"
#include "run/role.h"
#include "screens/game_settings.h"
#include "screens/parkour_fail_view.h"
#include "ui/ui_object.h"
#include "ui/ui_paths.h"
#include "ui/ui_root.h"

namespace parkour {

namespace {

/// Game seconds a screen gets to react to a tap before the next.
constexpr double kTapPause = 0.5;
/// Longest wait for an ad to come back before the bot looks at the pop-up again.
constexpr double kAdWait = 10;
/// The runner's feet on the road: where a run and a revival put it.
constexpr float kGroundY = -2.4f;
/// Frames a command may take to show in the runner before the bot plans again regardless.
constexpr int kPendingFrames = 4;
/// The big jump of a spring, and how long the lane change and the jump keep the runner busy.
constexpr float kBigJumpSeconds = 1.6f;
constexpr float kLaneChangeSeconds = 0.2f;
constexpr float kJumpSeconds = 0.8f;

/// What an object on the road means to the runner; a hazard being knocked away and a coin
/// already flying to the runner mean nothing more.
RoadSnapshot::Kind KindOf(const engine::SceneObject& go) {
    using Kind = RoadSnapshot::Kind;
    if (auto guai = go.GetComponentInChildren<Guai>()) return guai->isCollion ? Kind::Other : Kind::Hazard;
    if (auto car = go.GetComponentInChildren<Car>()) return car->isCollion ? Kind::Other : Kind::Hazard;
    if (auto bar = go.GetComponentInChildren<JumpIndicator>())
        return bar->isCollion ? Kind::Other : Kind::Hazard;
    if (auto coin = go.GetComponentInChildren<Coin>()) return coin->isFly ? Kind::Other : Kind::Coin;
    if (go.GetComponentInChildren<Invincible>()) return Kind::Invincible;
    if (go.GetComponentInChildren<Magnet>()) return Kind::Magnet;
    return Kind::Other;
}

}  // namespace

void Autoplay::OnUpdate() {
    auto& engine = engine::AppContext::Current().GetEngine();
    const double now = engine.GetClock().Time();
    auto gameMgr = GameData::Instance().GetGameMgr();
    FollowLife(gameMgr && gameMgr->isStart, now);
    if (!pointer_.empty()) {
        PlayPointer();
        return;
    }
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
        if (carelessAfter <= 0 || now - lifeStart_ < carelessAfter) Steer();
        return;
    }
    if (now < quietUntil_) {
        // An ad that comes back sooner than the longest wait: carry on from the pause page at once.
        if (!awaitingAd_ || !Tap("ParkourFailView/n29")) return;
        awaitingAd_ = false;
        quietUntil_ = now + kTapPause;
        return;
    }
    quietUntil_ = now + kTapPause;
    awaitingAd_ = false;

    // The result pop-up: revive while offered, else collect.
    const bool reviveLeft = gameMgr && gameMgr->resurrectionTimes < ParkourFailView::MAX_RESURRECTION_TIMES &&
                            gameMgr->resurrectionTimes < revivalsWanted;
    if (reviveLeft && Tap("ParkourFailView/n25")) {
        ++revives;
        quietUntil_ = now + kAdWait;  // the ad plays; a second request would replace this one
        awaitingAd_ = true;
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
                             std::to_string(lastDistance) + " after " + std::to_string(revives) +
                             " revivals so far");
        return;
    }
    if (Tap("ParkourFailView/n29")) return;  // a pause: carry on
    if (Tap("PrivacyView/n14")) return;
    if (Tap("PosterView/n4")) return;  // the posters the configuration list may bring up: back
    if (Tap("MainView/n4")) collecting_ = false;
}

void Autoplay::FollowLife(bool running, double now) {
    auto gameMgr = GameData::Instance().GetGameMgr();
    if (running && gameMgr) {
        if (!running_) {
            lifeStart_ = now;
            lastDis_ = gameMgr->dis < lastDis_ ? 0 : gameMgr->dis;  // a new run starts from 0
        }
        distancePlayed += std::max(0.0, gameMgr->dis - lastDis_);
        lastDis_ = gameMgr->dis;
    } else if (running_) {
        ++lives;
        char text[96];
        std::snprintf(text, sizeof text, "autoplay: life %d ended after %.2f s at distance %d", lives,
                      now - lifeStart_, gameMgr ? static_cast<int>(gameMgr->dis) : 0);
        engine::AppContext::Current().GetEngine().GetLog().Info(text);
        lastX_.clear();
    }
    running_ = running;
}

RoadSnapshot Autoplay::Look() const {
    const auto& engine = engine::AppContext::Current().GetEngine();
    auto gameMgr = GameData::Instance().GetGameMgr();
    auto role = GameData::Instance().GetRole();
    const double now = engine.GetClock().Time();
    RoadSnapshot road;
    road.laneZ = {role->leftPos, role->centerPos, role->rightPos};
    road.frameTime = std::max(1e-3f, engine.GetClock().DeltaTime());
    const glm::vec3 runner = role->Object().GetTransform().Position();
    if (role->collider) {
        const auto bounds = role->collider->WorldBounds();
        road.runnerMinX = bounds.min.x;
        road.runnerMaxX = bounds.max.x;
        road.runnerHalfZ = (bounds.max.z - bounds.min.z) / 2;
        road.runnerHeight = bounds.max.y - bounds.min.y;
    }
    road.lane = role->currentRoad;
    road.z = runner.z;
    road.height = std::max(0.0f, runner.y - kGroundY);
    road.climb = role->rigidbody ? role->rigidbody->Velocity().y : 0;
    if (role->isLeft || role->isRight) {
        road.laneChangeLeft =
            std::clamp(static_cast<float>(kLaneChangeSeconds - (now - laneSeen_)), 0.0f, kLaneChangeSeconds);
    } else if (!role->canMove) {
        road.laneChangeLeft = kLaneChangeSeconds;
    }
    if (role->isBigJump) {
        road.jumpBlockedFor =
            std::clamp(static_cast<float>(kBigJumpSeconds - (now - bigJumpSeen_)), 0.0f, kBigJumpSeconds);
    } else if (!role->canJump) {
        road.jumpBlockedFor =
            std::clamp(static_cast<float>(kJumpSeconds - (now - jumpSeen_)), 0.0f, kJumpSeconds);
    }
    // A counter of n has at least n - 1 whole seconds left: it ticks down once a second.
    road.invincibleFor = role->isInvincible > 0 ? static_cast<float>(role->isInvincible - 1) : 0;
    road.roadSpeed = gameMgr->speed * gameMgr->invincibleSpeed * gameMgr->addSpeed;
    if (gameMgr->invincibleSpeed > 1) {
        road.boostFactor = gameMgr->invincibleSpeed;
        road.boostFor = std::max(static_cast<float>(std::max(role->isInvincible, role->isAccelerate)) - 0.5f,
                                 role->isBigJump ? road.jumpBlockedFor : 0.0f);
    }

    for (const auto& segment : gameMgr->roads) {
        for (const auto& [key, objects] : segment->barrierPool) {
            for (const auto& go : objects) {
                if (!go->ActiveInHierarchy()) continue;
                auto collider = go->GetComponentInChildren<engine::Collider>();
                if (!collider) continue;
                const auto bounds = collider->WorldBounds();
                if (bounds.min.x > road.runnerMaxX + 1) continue;  // passed
                RoadSnapshot::Item item;
                item.kind = KindOf(*go);
                if (item.kind == RoadSnapshot::Kind::Other) continue;
                item.minX = bounds.min.x;
                item.maxX = bounds.max.x;
                item.z = (bounds.min.z + bounds.max.z) / 2;
                item.halfZ = (bounds.max.z - bounds.min.z) / 2;
                item.minY = bounds.min.y - kGroundY;
                item.maxY = bounds.max.y - kGroundY;
                if (go->GetComponentInChildren<Guai>()) {
                    // A monster runs at the runner once within reach: its own speed on top of the road's.
                    item.extraSpeed = monsterExtraSpeed_;
                    if (auto last = lastX_.find(go.get()); last != lastX_.end()) {
                        const float own = (bounds.max.x - last->second) / road.frameTime - road.roadSpeed;
                        if (own > 0.5f && own < 30) item.extraSpeed = std::max(own, monsterExtraSpeed_);
                    }
                }
                road.items.push_back(item);
            }
        }
    }
    return road;
}

void Autoplay::Steer() {
    auto gameMgr = GameData::Instance().GetGameMgr();
    auto role = GameData::Instance().GetRole();
    if (!role || gameMgr->roads.empty()) return;
    const double now = engine::AppContext::Current().GetEngine().GetClock().Time();
    const bool changing = role->isLeft || role->isRight;
    if (changing && laneSeen_ < 0) laneSeen_ = now;
    if (!changing) laneSeen_ = -1;
    if (role->isJump && jumpSeen_ < 0) jumpSeen_ = now;
    if (!role->isJump) jumpSeen_ = -1;
    if (role->isBigJump && bigJumpSeen_ < 0) bigJumpSeen_ = now;
    if (!role->isBigJump) bigJumpSeen_ = -1;

    const RoadSnapshot road = Look();
    // Remember where the monsters stood, to see how fast they come.
    std::map<const engine::SceneObject*, float> seen;
    for (const auto& segment : gameMgr->roads) {
        for (const auto& [key, objects] : segment->barrierPool) {
            for (const auto& go : objects) {
                if (!go->ActiveInHierarchy() || !go->GetComponentInChildren<Guai>()) continue;
                if (auto collider = go->GetComponentInChildren<engine::Collider>())
                    seen[go.get()] = collider->WorldBounds().max.x;
            }
        }
    }
    lastX_ = std::move(seen);

    if (pendingFrames_ > 0) {
        const bool laneShown = role->currentRoad == pendingLane_;
        const bool jumpShown = !pendingJump_ || !role->canJump;
        if (--pendingFrames_ > 0 && !(laneShown && jumpShown)) return;
        pendingFrames_ = 0;
    }
    const PlannedMove move = planner_.Plan(road);
    if (move.laneStep == 0 && !move.jump) return;
    if (onMove) {
        onMove(move.laneStep, move.jump);
    } else {
        if (move.laneStep < 0) Press("left");
        if (move.laneStep > 0) Press("right");
        if (move.jump) Press("jump");
    }
    pendingFrames_ = kPendingFrames;
    pendingLane_ = role->currentRoad + move.laneStep;
    pendingJump_ = move.jump;
}

void Autoplay::Press(const char* action) {
    auto& context = engine::AppContext::Current();
    const auto& keys = context.Single<GameSettingsStore>().Get().keys;
    auto bound = keys.find(action);
    if (bound == keys.end() || bound->second.empty()) return;  // the player left it unbound
    auto& input = context.Single<engine::Input>();
    // Down and up: the up waits for the next frame by itself.
    input.QueueKey(bound->second.front(), true);
    input.QueueKey(bound->second.front(), false);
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

void Autoplay::PlayPointer() {
    auto& context = engine::AppContext::Current();
    auto& input = context.Single<engine::Input>();
    const PointerStep step = pointer_.front();
    pointer_.pop_front();
    const glm::vec2 screen = context.Single<ui::UiRoot>().DesignToScreen(step.design);
    switch (step.kind) {
        case PointerStep::Down:
            input.QueuePointerDown(screen);
            break;
        case PointerStep::Move:
            input.QueuePointerMove(screen);
            break;
        case PointerStep::Up:
            input.QueuePointerUp(screen);
            break;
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
