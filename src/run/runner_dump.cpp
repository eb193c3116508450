/*
 * Reports the installed runner's state as JSON under the driver's "runner" key, looked up afresh
 * for each dump.
 */
#include "run/runner_dump.h"

#include <nlohmann/json.hpp>

#include "data/game_data.h"
#include "driver/script_driver.h"
#include "engine/scene_object.h"
#include "run/role.h"

namespace parkour {

nlohmann::json DumpRunner(const Role* role) {
    // A pointer can outlast the component's destruction, so both cases give null before the object
    // or transform is touched.
    if (!role || role->IsDestroyed()) return nullptr;
    const glm::vec3 p = role->GetTransform().Position();
    // Plain json sorts its keys by name, so the output order differs from the order here.
    return {
        {"model", role->Object().Name()},
        {"currentRoad", role->currentRoad},
        {"isInvincible", role->isInvincible},
        {"canMagnet", role->canMagnet},
        {"isAccelerate", role->isAccelerate},
        {"isBigJump", role->isBigJump},
        {"isJump", role->isJump},
        {"canJump", role->canJump},
        {"canMove", role->canMove},
        {"position", {p.x, p.y, p.z}},
    };
}

void AddRunnerDumpKeys(driver::ScriptDriver& driver) {
    driver.AddDumpKey("runner", [] { return DumpRunner(GameData::Instance().GetRole().get()); });
}

}  // namespace parkour
