/*
 * Turns the role and skin ids of a save into a table row and a model key, with role 1 as the way
 * out. ChooseRole covers ids the tables lack, TakeRoleModel a model that take cannot supply, and
 * both use the same Fallback.
 */
#include "screens/role_choice.h"

#include "data/json_config.h"
#include "data/save_data.h"
#include "engine/log.h"

namespace parkour {

std::string RoleModelKey(int32_t actorId, int32_t skinId) {
    // Appended piece by piece: "M" + std::to_string(...) trips a false overflow warning of GCC 12.
    std::string key = "M";
    key += std::to_string(actorId);
    key += "S";
    key += std::to_string(skinId);
    return key;
}

namespace {

constexpr int32_t kFallbackRole = 1;

// The pointer leads into the table itself; null means that the table is absent or has no such id.
const GameActorConfig* FindActor(int32_t id) {
    const auto* actors = JsonConfig::GameActorConfigs();
    if (!actors) return nullptr;
    for (const auto& row : *actors) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

const GameActorSkinConfig* FindSkin(int32_t id) {
    const auto* skins = JsonConfig::GameActorSkinConfigs();
    if (!skins) return nullptr;
    for (const auto& row : *skins) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

RoleChoice Fallback() {
    RoleChoice choice;
    if (const auto* actor = FindActor(kFallbackRole)) {
        choice.actor = *actor;
    } else {
        // Even without a table row the choice keeps a matching id, and the other fields stay as
        // constructed.
        choice.actor.id = kFallbackRole;
    }
    choice.skin_id = 0;
    choice.key = RoleModelKey(kFallbackRole, 0);
    return choice;
}

}  // namespace

std::optional<RoleChoice> SavedRole(const SaveData& save) {
    const auto* actor = FindActor(save.actorId);
    const auto* skin = FindSkin(save.skinId);
    if (!actor || !skin) return std::nullopt;
    // The save's skinId names a table row, while the key uses that row's skin_id: actor 2 with a
    // row 7 whose skin_id is 1 gives "M2S1".
    return RoleChoice{*actor, skin->skin_id, RoleModelKey(save.actorId, skin->skin_id)};
}

RoleChoice ChooseRole(const SaveData& save, const char* who, engine::Log& log) {
    if (auto saved = SavedRole(save)) return *saved;
    log.Error(std::string(who) + ": the save names role " + std::to_string(save.actorId) + " and skin " +
              std::to_string(save.skinId) + ", which the tables lack; role 1 in its base skin is shown");
    return Fallback();
}

std::shared_ptr<engine::SceneObject> TakeRoleModel(
    RoleChoice& choice, const std::function<std::shared_ptr<engine::SceneObject>(const std::string&)>& take,
    const char* who, engine::Log& log) {
    if (auto model = take(choice.key)) return model;
    const RoleChoice fallback = Fallback();
    // The base model was the one just asked for, so a second try would only repeat the request.
    if (choice.key == fallback.key) return nullptr;
    // Logged before choice is overwritten, since the message names the key that had no model.
    log.Error(std::string(who) + ": no model " + choice.key + "; role 1 in its base skin is shown");
    choice = fallback;
    return take(choice.key);
}

}  // namespace parkour
