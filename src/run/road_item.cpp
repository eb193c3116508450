#include "run/road_item.h"

#include "data/game_data.h"
#include "engine/collider.h"
#include "engine/scene_object.h"
#include "run/role.h"

namespace parkour {

std::shared_ptr<Role> RoadItem::RunnerOf(engine::Collider& other) {
    auto& object = other.Object();
    if (object.Tag() != Role::TAG) return nullptr;
    if (auto own = object.GetComponent<Role>()) return own;
    return GameData::Instance().GetRole();
}

void ResetRoadItems(engine::SceneObject& object) {
    for (const auto& item : object.GetComponents<RoadItem>()) item->ResetState();
}

}  // namespace parkour
