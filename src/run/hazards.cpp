/*
 * Gives cars and jump barriers one shared contact rule, differing only in speed, sound event and
 * log line. OnTriggerEnter either fails the run or starts a knock-away with a deadline, and
 * OnUpdate flies the hazard off until then and hides it.
 */
#include "run/hazards.h"

#include "data/game_data.h"
#include "engine/engine.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/game_mgr.h"
#include "run/role.h"

namespace parkour {

namespace {
constexpr double kKnockAwaySeconds = 1.0;
}

Car::Car() : KnockableHazard(10, EventConfig::car_AUDIO, "Car  GameFail") {}

JumpIndicator::JumpIndicator() : KnockableHazard(5, EventConfig::jumpIndicator_AUDIO, "JumpIndicator  GameFail") {}

void KnockableHazard::OnUpdate() {
    if (!isCollion) return;
    if (GetEngine().GetClock().Time() >= knockUntil_) {
        isCollion = false;
        Object().SetActive(false);
        return;
    }
    auto& transform = GetTransform();
    const float dt = GetEngine().GetClock().DeltaTime();
    // A car at speed 10 goes 50 units per second along -x and 20 up; a barrier at 5 goes 25 and
    // 10.
    transform.Translate(glm::vec3(-1, 0, 0) * (dt * speed * 5));
    transform.Translate(glm::vec3(0, 1, 0) * (dt * speed * 2));
}

void KnockableHazard::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    // A hazard already knocked away is harmless, even if invincibility ends while it flies.
    if (!role || isCollion) return;
    // Raised before the outcome is chosen, so both a failure and a knock-away are heard.
    EventMgr::Ins().DispachEvent(audioEvent_);
    if (role->isInvincible != 0) {
        isCollion = true;
        knockUntil_ = GetEngine().GetClock().Time() + kKnockAwaySeconds;
        return;
    }
    if (auto gameMgr = GameData::Instance().GetGameMgr()) gameMgr->GameFail();
    GetEngine().GetLog().Error(failLine_);
}

}  // namespace parkour
