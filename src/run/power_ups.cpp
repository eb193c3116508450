/*
 * Turns a touch on a road pick-up into its effect on the runner. Each handler asks RunnerOf for
 * the role behind the collider and leaves the pick-up untouched when there is none; otherwise it
 * raises a sound event, calls the role and deactivates itself.
 */
#include "run/power_ups.h"

#include "engine/scene_object.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/role.h"

namespace parkour {

void Magnet::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role) return;
    EventMgr::Ins().DispachEvent(EventConfig::magnet_AUDIO);
    role->OnMagnet();
    // Only hides the pick-up: nothing here puts it back in PoolMgr's idle lists.
    Object().SetActive(false);
}

void Invincible::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role) return;
    EventMgr::Ins().DispachEvent(EventConfig::INVINCIBLE_AUDIO);
    role->OnInvincible();
    Object().SetActive(false);
}

void Spring::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role) return;
    EventMgr::Ins().DispachEvent(EventConfig::spring_AUDIO);
    role->OnBigJump();
    Object().SetActive(false);
}

void Accelerate::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role) return;
    EventMgr::Ins().DispachEvent(EventConfig::INVINCIBLE_AUDIO);
    role->OnAccelerate();
    Object().SetActive(false);
}

}  // namespace parkour
