#pragma once

#include <memory>

#include "engine/collider.h"
#include "engine/scene_object.h"
#include "run/reach_index.h"
#include "run/road_item.h"

namespace parkour {

/// A road item that the runner's reach looks for (coins for the magnet, monsters to wake up):
/// listed in the reach index while it is in play, with the trigger its reach is measured
/// against. `Item` is the derived class, the kind the index lists it under.
template <class Item>
class ReachableItem : public RoadItem {
public:
    /// The trigger the runner's reach is measured against; found on first use.
    engine::Collider* ReachCollider() {
        // Asked for every item every frame: the weak pointer only tells whether the one found
        // is still there, without taking a share of it.
        if (collider_.expired() || found_->IsDestroyed()) {
            auto collider = Object().template GetComponent<engine::Collider>();
            collider_ = collider;
            found_ = collider.get();
        }
        return collider_.expired() ? nullptr : found_;
    }

protected:
    void OnEnable() override { ReachIndex::Ins().Add(Self()); }
    void OnDisable() override { LeaveIndex(); }
    void OnDestroy() override { LeaveIndex(); }

private:
    Item& Self() { return static_cast<Item&>(*this); }
    void LeaveIndex() {
        if (auto* index = ReachIndex::Find()) index->Remove(Self());
    }

    std::weak_ptr<engine::Collider> collider_;
    engine::Collider* found_ = nullptr;  // collider_'s, while it has not expired
};

}  // namespace parkour
