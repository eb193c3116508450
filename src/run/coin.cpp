/*
 * Moves a flying coin towards the runner, spins the coin's children and handles the pickup.
 * OnUpdate flies first and spins second; contact with the runner counts the coin, tells the
 * runner, sends the sound event and switches the object off. The spin is cached in statics shared
 * by the coins, without a lock, so their updates must not run in parallel.
 */
#include "run/coin.h"

#include <bit>
#include <cstdint>
#include <glm/geometric.hpp>

#include "data/game_data.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "frame/event_config.h"
#include "frame/event_mgr.h"
#include "run/game_mgr.h"
#include "run/role.h"

namespace parkour {

namespace {
// Where a flying coin aims, from the runner's origin: a little in front and above.
constexpr glm::vec3 kFlyTarget{-0.1f, 0.2f, 0.0f};
constexpr float kSpinDegreesPerSpeed = 10.0f;

glm::vec3 MoveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    // Returning the target itself avoids both an overshoot and a division by a zero distance.
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + delta / distance * maxStep;
}
}  // namespace

void Coin::OnUpdate() {
    auto& transform = GetTransform();
    const float dt = GetEngine().GetClock().DeltaTime();
    if (isFly) {
        if (auto role = GameData::Instance().GetRole()) {
            const glm::vec3 target = role->GetTransform().Position() + kFlyTarget;
            const float step = dt * speed;
            // Two moves add up, a share of the gap and then a fixed step. With dt 0.02 and speed 8
            // the step is 0.16, so a gap of 1 shrinks to 0.84 and then to 0.68.
            glm::vec3 position = glm::mix(transform.Position(), target, glm::clamp(step, 0.0f, 1.0f));
            transform.SetPosition(MoveTowards(position, target, step));
        }
    }
    // Coins of one speed all turn alike in a frame: the turn is worked out once for them.
    static float lastDegrees = 0;
    static glm::quat lastTurn = engine::Transform::Turn(glm::vec3(0, 1, 0), 0);
    const float degrees = dt * speed * kSpinDegreesPerSpeed;
    if (std::bit_cast<std::uint32_t>(degrees) != std::bit_cast<std::uint32_t>(lastDegrees)) {
        lastTurn = engine::Transform::Turn(glm::vec3(0, 1, 0), degrees);
        lastDegrees = degrees;
    }
    for (const auto& look : Object().Children()) look->GetTransform().Rotate(lastTurn);
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    auto role = RunnerOf(other);
    if (!role) return;
    if (auto gameMgr = GameData::Instance().GetGameMgr()) gameMgr->AddGlod();
    role->OnCoin();
    EventMgr::Ins().DispachEvent(EventConfig::GET_COIN_AUDIO);
    Object().SetActive(false);
    // Cleared so that a coin placed again does not start out flying.
    isFly = false;
}

}  // namespace parkour
