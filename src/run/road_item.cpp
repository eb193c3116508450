/*
 * Keeps the list of road items in play, finds the runner behind a contact and resets an object's
 * items for the pools.
 */
#include "run/road_item.h"

#include "data/game_data.h"
#include "engine/collider.h"
#include "engine/scene_object.h"
#include "run/role.h"

namespace parkour {

std::vector<RoadItem*>& RoadItem::Registry() {
    // Never destroyed, so that road items outliving the statics still leave it safely.
    static auto* all = new std::vector<RoadItem*>;
    return *all;
}

RoadItem::RoadItem() { Join(); }

RoadItem::~RoadItem() { Leave(); }

void RoadItem::Join() {
    // An item joins on construction and again when placed, so a second call must not list it
    // twice.
    if (place_ != kOut) return;
    place_ = Registry().size();
    Registry().push_back(this);
}

void RoadItem::Leave() {
    if (place_ == kOut) return;
    auto& all = Registry();
    // The last entry fills the gap, so removal needs no search. If this item is itself last, the
    // next line rewrites its own place_, which is why kOut is set at the end.
    all[place_] = all.back();
    all[place_]->place_ = place_;
    all.pop_back();
    place_ = kOut;
}

std::shared_ptr<Role> RoadItem::RunnerOf(engine::Collider& other) {
    auto& object = other.Object();
    if (object.Tag() != Role::TAG) return nullptr;
    if (auto own = object.GetComponent<Role>()) return own;
    return GameData::Instance().GetRole();
}

void ResetRoadItems(engine::SceneObject& object) {
    object.ForEachComponent<RoadItem>([](RoadItem& item) { item.ResetState(); });
}

}  // namespace parkour
