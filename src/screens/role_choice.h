#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/game_configs.h"

namespace engine {
class Log;
class SceneObject;
}  // namespace engine

namespace parkour {

struct SaveData;

/// The runner model of a role in a skin, by its template name: "M<role id>S<skin_id>" ("M1S0").
std::string RoleModelKey(int32_t actorId, int32_t skinId);

/// The runner a screen shows: the role's row and the model key "M<role id>S<skin_id>".
struct RoleChoice {
    GameActorConfig actor;
    int32_t skin_id = 0;
    std::string key;
};

/// The role and skin the save names, or nothing when the tables lack either.
std::optional<RoleChoice> SavedRole(const SaveData& save);

/// The role and skin the save names. A role or skin the tables lack gives role 1 in its base
/// skin (logged with `who`), so that a stale or edited save still shows a runner.
RoleChoice ChooseRole(const SaveData& save, const char* who, engine::Log& log);

/// The model for `choice` from one of the pool's runner dictionaries. When the pool has none
/// (it logs that), role 1's base model is taken instead and `choice` becomes role 1; nullptr
/// when that one is missing too.
std::shared_ptr<engine::SceneObject> TakeRoleModel(
    RoleChoice& choice, const std::function<std::shared_ptr<engine::SceneObject>(const std::string&)>& take,
    const char* who, engine::Log& log);

}  // namespace parkour
