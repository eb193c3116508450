/*
 * Keeps the lists of coins and monsters in play and measures whether a collider comes within a
 * sphere. ReachableItem adds an item when it is enabled and removes it when it is disabled or
 * destroyed.
 */
#include "run/reach_index.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/app_context.h"
#include "engine/collider.h"
#include "engine/layers.h"
#include "engine/scene_object.h"

namespace parkour {

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// An item that is disabled and then destroyed is removed twice, so an absent one must be accepted.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);  // keeps the order; no allocation
}
}  // namespace

ReachIndex& ReachIndex::Ins() { return engine::AppContext::Current().Single<ReachIndex>(); }

ReachIndex* ReachIndex::Find() {
    if (!engine::AppContext::HasCurrent()) return nullptr;
    auto& context = engine::AppContext::Current();
    return context.HasSingle<ReachIndex>() ? &context.Single<ReachIndex>() : nullptr;
}

void ReachIndex::Add(Coin& coin) { AddOnce(coins_, &coin); }
void ReachIndex::Remove(Coin& coin) { Erase(coins_, &coin); }
void ReachIndex::Add(Guai& guai) { AddOnce(monsters_, &guai); }
void ReachIndex::Remove(Guai& guai) { Erase(monsters_, &guai); }

bool WithinReach(const engine::Collider& collider, glm::vec3 center, float radius, std::uint32_t mask) {
    if (!collider.IsActiveAndEnabled()) return false;
    if ((engine::Layers::Bit(collider.Object().Layer()) & mask) == 0) return false;
    const engine::WorldShape& shape = collider.CurrentShape();
    if (shape.kind == engine::WorldShape::Kind::Capsule) {
        const glm::vec3 axis = shape.b - shape.a;
        const float length2 = glm::dot(axis, axis);
        // Nearest point on the capsule's axis: with a (0,0,0), b (0,2,0) and center (3,1,0), t is
        // 2/4 = 0.5 and the distance 3. A zero-length axis would divide by zero, so t stays 0.
        const float t = length2 > 0 ? std::clamp(glm::dot(center - shape.a, axis) / length2, 0.0f, 1.0f) : 0.0f;
        return glm::distance(center, shape.a + axis * t) <= radius + shape.radius;
    }
    // In the box's own axes the nearest point is a plain clamp; a center inside clamps to itself,
    // distance 0.
    const glm::vec3 local = glm::transpose(shape.axes) * (center - shape.center);
    const glm::vec3 nearest = glm::clamp(local, -shape.halfExtents, shape.halfExtents);
    return glm::distance(local, nearest) <= radius;
}

}  // namespace parkour
