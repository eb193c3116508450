/*
 * Moves a monster through three states held in two flags: asleep, running, and knocked away.
 * StartRun and OnTriggerEnter set the flags and a deadline in game time; OnUpdate ends each state
 * when its deadline has passed, hands the flags to the animator and moves the body. A knock-away
 * takes precedence over running.
 */
#include "run/guai.h"

#include "data/game_data.h"
#include "engine/animator.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/game_mgr.h"
#include "run/role.h"

namespace parkour {

namespace {
constexpr double kKnockAwaySeconds = 1.0;
}

void Guai::OnStart() { animator = Object().GetComponent<engine::Animator>(); }

void Guai::StartRun() {
    // A monster being knocked away is no longer put back on the road.
    if (isCollion) return;
    auto& transform = GetTransform();
    glm::vec3 local = transform.LocalPosition();
    local.y = 0;
    transform.SetLocalPosition(local);
    isRun = true;
    // Keeps running until 2 s after the last call (one deadline, not one routine per call).
    runUntil_ = GetEngine().GetClock().Time() + RUN_SECONDS;
}

void Guai::ResetState() {
    isRun = false;
    isCollion = false;
    runUntil_ = 0;
    knockUntil_ = 0;
    // Back from the pool asleep, not in the pose it was knocked away in.
    if (animator) {
        animator->SetBool("isRun", false);
        animator->SetBool("isCollion", false);
        if (const auto* controller = animator->Controller()) animator->Play(controller->defaultState);
    }
}

void Guai::ShowState() {
    if (!animator) return;
    animator->SetBool("isRun", isRun);
    animator->SetBool("isCollion", isCollion);
}

void Guai::OnUpdate() {
    auto& transform = GetTransform();
    const float dt = GetEngine().GetClock().DeltaTime();
    const double now = GetEngine().GetClock().Time();
    // The animator gets the cleared flag here because this return skips the ShowState below.
    if (isCollion && now >= knockUntil_) {
        isCollion = false;
        ShowState();
        Object().SetActive(false);
        return;
    }
    if (isRun && now >= runUntil_) isRun = false;
    ShowState();
    if (isCollion) {
        // At the default speed of 6 this is 30 units per second backwards and 6 up.
        transform.Translate(glm::vec3(0, 0, -1) * (dt * speed * 5) + glm::vec3(0, 1, 0) * (dt * speed));
        return;
    }
    if (isRun) transform.Translate(glm::vec3(0, 0, 1) * (dt * speed));
}

void Guai::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role || isCollion) return;
    EventMgr::Ins().DispachEvent(EventConfig::GUAI_AUDIO);
    if (role->isInvincible != 0) {
        // StartRun refuses while isCollion is set, so the run stays off for the whole knock-away.
        isRun = false;
        isCollion = true;
        knockUntil_ = GetEngine().GetClock().Time() + kKnockAwaySeconds;
        return;
    }
    if (auto gameMgr = GameData::Instance().GetGameMgr()) gameMgr->GameFail();
    GetEngine().GetLog().Error("Guai  GameFail");
}

}  // namespace parkour
